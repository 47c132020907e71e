#!/usr/bin/env bash
# Measures finding the device by its hello among many ports, beside a connect
# on the known port: the time from the device's first hello to the moment the
# tool has it, and the share of one core the tool uses while it waits.
# A measurement, not a test.
#
#   tools/measure-find.sh [BUILD_DIR] [PORTS] [SECONDS]
#
# BUILD_DIR defaults to ./build and must hold tools/telmira-sim and
# cli/telmira-cli. PORTS (20) simulated ports are set up: PORTS-1 simulators
# that stay switched off (silent pseudo-terminals that log any byte they get)
# and one that plays the device, switched on (SIGUSR1) once the tool listens.
# SECONDS (10) is how long the waiting is measured. Ports past COM16 need a
# simulator and a tool that know ports past the sixteen; without them fewer
# ports are measured, and the count actually listened on is printed.
set -euo pipefail

build=build
if [ $# -gt 0 ] && [ -d "$1" ]; then
    build=$1
    shift
fi
ports=${1:-20}
seconds=${2:-10}
sim=$build/tools/telmira-sim
cli=$build/cli/telmira-cli
for program in "$sim" "$cli"; do
    if [ ! -x "$program" ]; then
        echo "measure-find: $program is missing; build the telmira-sim and telmira-cli targets" >&2
        exit 2
    fi
done

workdir=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$workdir"
}
trap cleanup EXIT
# Port links of this run only; the machine's own /dev/ttyS* may add ports.
export XDG_CONFIG_HOME=$workdir/config XDG_DATA_HOME=$workdir/data

now_ms() { date +%s%3N; }
# CPU time of a process so far, in clock ticks (user + system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks_per_s=$(getconf CLK_TCK)

# Sets started_pid.
start_sim() {   # name, log, options...
    local name=$1 log=$2
    started_pid=
    shift 2
    "$sim" --port "$name" --print-link "$@" >"$log.out" 2>"$log" </dev/null &
    local pid=$!
    for _ in $(seq 50); do
        [ -s "$log.out" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$log.out" ]; then
        wait "$pid" 2>/dev/null || true
        return 1
    fi
    pids+=("$pid")
    started_pid=$pid
}

wait_for_line() {   # file, pattern, pid
    for _ in $(seq 200); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        kill -0 "$3" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# Listening: the share of one core over SECONDS, from the process's own
# clock ticks.
measure_cpu() {   # pid
    local t0 c0 t1 c1
    t0=$(now_ms); c0=$(cpu_ticks "$1")
    sleep "$seconds"
    t1=$(now_ms); c1=$(cpu_ticks "$1")
    awk -v c="$((c1 - c0))" -v hz="$ticks_per_s" -v ms="$((t1 - t0))" \
        'BEGIN { printf "%.2f", 100 * (c / hz) / (ms / 1000) }'
}

declare -A silent_pid=()
silent=0
for n in $(seq 1 $((ports - 1))); do
    if start_sim "COM$n" "$workdir/silent$n.log" --off; then
        silent_pid[COM$n]=$started_pid
        silent=$((silent + 1))
    else
        echo "measure-find: no silent port COM$n: $(head -c 200 "$workdir/silent$n.log")" >&2
    fi
done
sample=$(dirname "$0")/sample.sbn
device_port=COM$ports
if ! start_sim "$device_port" "$workdir/device.log" --off --template "$sample"; then
    # Past the sixteen names: the device takes the place of the last silent one.
    device_port=COM$(( ports - 1 < 16 ? ports - 1 : 16 ))
    echo "measure-find: $device_port plays the device instead of COM$ports" >&2
    kill -TERM "${silent_pid[$device_port]}"
    wait "${silent_pid[$device_port]}" 2>/dev/null || true
    rm -f "$workdir/silent${device_port#COM}.log"
    silent=$((silent - 1))
    start_sim "$device_port" "$workdir/device.log" --off --template "$sample"
fi
device=$started_pid

# ---- find among every port ---------------------------------------------------
"$cli" find --wait 120 >"$workdir/find.out" 2>"$workdir/find.err" &
find_pid=$!
pids+=("$find_pid")
if ! wait_for_line "$workdir/find.err" "listening for its hello" "$find_pid"; then
    echo "measure-find: find did not start listening:" >&2
    cat "$workdir/find.err" >&2
    exit 1
fi
listened=$(grep -o "on COM.*" "$workdir/find.err" | head -1 | tr ',' '\n' | wc -l)
find_cpu=$(measure_cpu "$find_pid")
t0=$(now_ms)
kill -USR1 "$device"
wait "$find_pid" || true
t1=$(now_ms)
find_ms=$((t1 - t0))
found=$(cat "$workdir/find.out")

bytes_to_silent=$(cat "$workdir"/silent*.log 2>/dev/null | grep -c "went nowhere" || true)
echo "ports listened on by find: $listened ($silent silent simulators, the device on $device_port; found: ${found:-nothing})"
echo "silent ports that got a byte: $bytes_to_silent"
printf '%-28s %10s %14s\n' "" "hello->has it" "CPU waiting"
printf '%-28s %8s ms %12s %%\n' "find, $listened ports" "$find_ms" "$find_cpu"

# ---- a connect on the known port ---------------------------------------------
kill -TERM "$device"
wait "$device" 2>/dev/null || true
start_sim "$device_port" "$workdir/device2.log" --off --template "$sample"
device=$started_pid
"$cli" read --port "$device_port" -o "$workdir/read.sbn" >/dev/null 2>"$workdir/read.err" &
read_pid=$!
pids+=("$read_pid")
if ! wait_for_line "$workdir/read.err" "switch the device off and on now" "$read_pid"; then
    echo "measure-find: read did not start waiting:" >&2
    cat "$workdir/read.err" >&2
    exit 1
fi
read_cpu=$(measure_cpu "$read_pid")
t0=$(now_ms)
kill -USR1 "$device"
wait_for_line "$workdir/read.err" "connected" "$read_pid"
t1=$(now_ms)
connect_ms=$((t1 - t0))
wait "$read_pid" || true

printf '%-28s %8s ms %12s %%\n' "connect on $device_port" "$connect_ms" "$read_cpu"
