#!/usr/bin/env bash
# Takes a picture of the screen with each window of the tool up, under a
# virtual display (Xvfb) with a window manager (openbox) that keeps a 32-pixel
# panel strip free at the bottom, on three screens:
#   1366x768 at scale factor 1, 1920x1080 at 1.5 and at 2.
# The pictures go to docs/screenshots/<screen>-<scale>x/<window>.png. Fails
# when a window is not whole on the free area, title bar included.
#   tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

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

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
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
for screen in "1366x768 1" "1920x1080 1.5" "1920x1080 2"; do
    read -r size scale <<< "$screen"
    # Xvfb picks a free display number and tells it on the pipe.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=":$(head -n1 "$work/display")"
    DISPLAY="$display" openbox --config-file "$work/openbox.xml" > "$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1

    out="docs/screenshots/${size}-${scale}x"
    mkdir -p "$out"
    echo "== $size at scale $scale -> $out"
    DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
        "$build/tools/telmira-screenshots" --template tools/sample.sbn "$out" || status=1

    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
done
exit $status
