#!/usr/bin/env bash
# Start-up time and peak memory of the tool against telmira-bare-window, a
# bare Qt Widgets window with the same three timers, measured side by side in
# one run: the two programs take turns (tool, bare, tool, bare, ...) after one
# warm-up run each, so a machine that speeds up or slows down meets both alike.
#
# Each run ends right after the program's main window has been drawn for the
# first time (TELMIRA_EXIT_AFTER_FIRST_FRAME=1). Start-up is the wall time of
# that whole run, from the start of the process to its end; peak memory is the
# largest resident set of the process (max RSS, from /usr/bin/time). Printed:
# the median of each and the median of the per-turn ratios tool/bare.
#
#   tools/measure-startup.sh [--xvfb | --offscreen] [BUILD_DIR] [RUNS]   (default: build, 15)
#
# The programs draw on the X11 platform (xcb) of a private Xvfb server, as on
# a desktop, when Xvfb is installed (Debian package xvfb), else on Qt's
# offscreen platform, which leaves out the window system's share of start-up;
# --xvfb or --offscreen chooses. The first line printed says which was used.
set -euo pipefail

xvfb=auto
positional=()
for arg in "$@"; do
    case $arg in
        --xvfb) xvfb=yes ;;
        --offscreen) xvfb=no ;;
        -*) echo "unknown option $arg" >&2; exit 2 ;;
        *) positional+=("$arg") ;;
    esac
done
build=${positional[0]:-build}
runs=${positional[1]:-15}
tool=$build/telmira
bare=$build/tools/telmira-bare-window
for program in "$tool" "$bare"; do
    [ -x "$program" ] || { echo "$program is missing: build first (cmake --build $build)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: apt-get install time" >&2; exit 1; }

scratch=$(mktemp -d)
cleanup() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2> /dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

if [ "$xvfb" = auto ]; then
    command -v Xvfb > /dev/null && xvfb=yes || xvfb=no
fi
if [ "$xvfb" = yes ]; then
    command -v Xvfb > /dev/null || { echo "Xvfb is missing: apt-get install xvfb" >&2; exit 1; }
    display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
    export DISPLAY=:$display QT_QPA_PLATFORM=xcb
    platform="xcb on Xvfb :$display"
else
    export QT_QPA_PLATFORM=offscreen
    platform=offscreen
fi
# Both programs start alike: no saved state, nothing in the real home folder.
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch
export TELMIRA_EXIT_AFTER_FIRST_FRAME=1
mkdir -p "$scratch/config"
chmod 700 "$scratch"

# One run: prints "milliseconds kilobytes".
measure() {
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$scratch/rss" "$1" > /dev/null 2> "$scratch/err" \
        || { echo "$1 failed:" >&2; cat "$scratch/err" >&2; exit 1; }
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" -v k="$(tail -1 "$scratch/rss")" 'BEGIN { printf "%.3f %d\n", (e - s) * 1000, k }'
}

measure "$tool" > /dev/null
measure "$bare" > /dev/null
: > "$scratch/runs"
for _ in $(seq "$runs"); do
    echo "$(measure "$tool") $(measure "$bare")" >> "$scratch/runs"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v c="$1" '{ print $c }' "$scratch/runs" | median; }
ratio() { awk -v a="$1" -v b="$2" '{ print $a / $b }' "$scratch/runs" | median; }

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2> /dev/null || true)
echo "platform: $platform; build: $build (${build_type:-unknown type}); $runs runs each, taking turns"
printf '%-22s %14s %18s\n' "" "start-up (ms)" "peak memory (MB)"
printf '%-22s %14.1f %18.1f\n' "telmira" "$(col 1)" "$(awk -v k="$(col 2)" 'BEGIN { print k / 1024 }')"
printf '%-22s %14.1f %18.1f\n' "telmira-bare-window" "$(col 3)" "$(awk -v k="$(col 4)" 'BEGIN { print k / 1024 }')"
printf '%-22s %14.2f %18.2f\n' "ratio tool/bare" "$(ratio 1 3)" "$(ratio 2 4)"
echo "(medians; the ratios are the medians of the per-turn ratios)"
