#!/usr/bin/env bash
# Takes a picture of the screen with each window of the tool up, under a
# virtual display (Xvfb) with a window manager (openbox) that keeps a 32-pixel
# panel strip free at the bottom, on three screens:
#   1366x768 at scale factor 1, 1920x1080 at 1.5 and at 2.
# Fails when a window is not whole on the free area, title bar included, or
# does not show all it holds (a scroll bar up, a widget cut off). 1920x1080
# at 2 is too small for the tool: there a window may scroll, and the report
# says so.
#   tools/screenshots.sh [--update-docs] [BUILD_DIR]
# The pictures go to BUILD_DIR/screenshots/<screen>-<scale>x/<window>.png,
# with --update-docs to docs/screenshots/ (the committed ones) instead.
# BUILD_DIR (default build) is built as it is configured; only a folder that
# holds no build yet is configured, as a default (release) build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
update_docs=no
for arg in "$@"; do
    case $arg in
        --update-docs) update_docs=yes ;;
        -*) echo "unknown option $arg (--update-docs)" >&2; exit 2 ;;
        *) build=$arg ;;
    esac
done
pictures="$build/screenshots"
[ "$update_docs" = yes ] && pictures=docs/screenshots

bash tools/install-deps.sh
missing=()
for p in xvfb openbox; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" > /dev/null
cmake --build "$build" -j"$(nproc)" --target telmira-screenshots

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The window manager and the tool keep their settings away from the home folder.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat > "$work/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>32</bottom><left>0</left><right>0</right></margins>
  <focus><focusNew>yes</focusNew></focus>
  <desktops><number>1</number></desktops>
</openbox_config>
XML

status=0
for screen in "1366x768 1" "1920x1080 1.5" "1920x1080 2 --may-scroll"; do
    read -r size scale options <<< "$screen"
    # Xvfb picks a free display number and tells it on the pipe.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=":$(head -n1 "$work/display")"
    DISPLAY="$display" openbox --config-file "$work/openbox.xml" > "$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1

    out="$pictures/${size}-${scale}x"
    mkdir -p "$out"
    echo "== $size at scale $scale -> $out"
    # shellcheck disable=SC2086 # options: none, or one word
    DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
        "$build/tools/telmira-screenshots" --template tools/sample.sbn $options "$out" || status=1

    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
done
exit $status
