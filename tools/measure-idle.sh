#!/usr/bin/env bash
# Measures how much of one core the tool uses while idle, its timers running
# (poll 1000 ms, watch 300 ms), over SECONDS (default 60). Prints a percentage.
#   tools/measure-idle.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

"$build/telmira" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
sleep 3     # start-up is not idle time

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle CPU: %.2f%% of one core over %d s\n", 100 * t / hz / s, s }'
