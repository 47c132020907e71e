#!/usr/bin/env bash
# Counts the polls a full read and a full write take, with the tool's real
# serial code and timer periods (poll 1000 ms, watch 300 ms), against
# telmira-sim on a pseudo-terminal. A measurement, not a test: with a clean
# line both figures should be 5.
#
#   tools/measure-link.sh [BUILD_DIR] [SIMULATOR OPTIONS...]
#
# BUILD_DIR defaults to ./build and must hold tools/telmira-sim and
# tools/telmira-link-bench. Simulator options (faults such as --late 600 or
# --corrupt 2) are passed on. Set SHOW_DEVICE_LOG=1 to see the simulator's log.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    build=$1
    shift
fi
sim=$build/tools/telmira-sim
bench=$build/tools/telmira-link-bench
for program in "$sim" "$bench"; do
    if [ ! -x "$program" ]; then
        echo "measure-link: $program is missing; build the telmira-sim and telmira-link-bench targets" >&2
        exit 2
    fi
done

# The simulator's port link goes into a folder of this run only.
workdir=$(mktemp -d)
simpid=
cleanup() {
    if [ -n "$simpid" ]; then
        kill -TERM "$simpid" 2>/dev/null || true
        wait "$simpid" 2>/dev/null || true
    fi
    if [ "${SHOW_DEVICE_LOG:-0}" = 1 ] && [ -f "$workdir/device.log" ]; then
        cat "$workdir/device.log" >&2
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$workdir

"$sim" --port COM16 --print-link --template "$here/sample.sbn" "$@" \
    >"$workdir/device.out" 2>"$workdir/device.log" </dev/null &
simpid=$!
for _ in $(seq 50); do
    [ -s "$workdir/device.out" ] && break
    sleep 0.1
done
if [ ! -s "$workdir/device.out" ]; then
    echo "measure-link: the simulator did not come up" >&2
    exit 1
fi

QT_QPA_PLATFORM=offscreen "$bench" --port COM16
