#!/usr/bin/env bash
# Tests the Windows build (tools/windows/build.sh) under Wine, in a private
# Wine prefix (build-windows/wine):
#   1. the Windows test programs (build-windows/build/tests/*.exe), the Win32
#      port adapter's against two COM ports joined by a null-modem cable
#      (socat between two pseudo-terminals);
#   2. telmira-cli.exe end to end against the Linux device simulator, its
#      pseudo-terminal linked as COM16: read, write --verify of a changed
#      template, diff; again with a dropped and a corrupted answer; find and
#      read --port auto; a missing port; build and set round trips; the
#      simulator as COM20, above the sixteen: listed by `ports`, read, and
#      listed by the port box after COM16; the settings sheet;
#   3. telmira.exe on a private Xvfb display: its main window comes up under
#      its caption and draws its first frame; --version prints the version;
#   4. the zip's contents, and the installer: silent installs for the user
#      and for all users, the installed programs run, *.sbn opens in the tool,
#      a silent install beside one of the other kind is refused and starts
#      nothing, the uninstaller leaves nothing behind.
# Ends with "N passed, M failed"; exit status 1 when anything failed.
#   tools/windows/test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
started=$SECONDS

out=$root/build-windows
build=$out/build
results=$out/test-results
[ -f "$build/CMakeCache.txt" ] || { echo "no Windows build in $build: run tools/windows/build.sh" >&2; exit 1; }
qt=$(sed -n 's/^TELMIRA_QT_WINDOWS:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")

bash tools/install-deps.sh --windows
# The device simulator is the Linux build's.
sim=$root/build/tools/telmira-sim
linux_cli=$root/build/cli/telmira-cli
if [ ! -x "$sim" ] || [ ! -x "$linux_cli" ]; then
    cmake -S . -B build > /dev/null
    nice cmake --build build -j2 --target telmira-sim telmira-cli
fi

passed=0
failed=0
pass() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }
check() {   # check DESCRIPTION COMMAND...: passes when COMMAND succeeds
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

rm -rf "$results"
mkdir -p "$results"
tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    wineserver -k 2> /dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# --- Wine: a prefix of its own, no Mono or Gecko prompts, no debug noise.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export PATH=$PATH:/usr/lib/wine
export WINEPREFIX=$out/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
winpath() { local p; p=$(readlink -f "$1"); echo "Z:${p//\//\\}"; }
# The Qt DLLs of the build, found through Wine's PATH.
export WINEPATH
WINEPATH=$(winpath "$qt/bin")
# A display of its own for the whole run: Wine's desktop process, started
# with the first program, keeps the display it found for every later one.
display=
for n in $(seq 91 120); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=:$n; break; }
done
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp > "$results/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xwininfo -display "$display" -root > /dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
# A server left by an earlier run would keep that run's display.
wineserver -k 2> /dev/null || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX"
    "$wine" wineboot --init > "$results/wineboot.log" 2>&1
fi
dosdevices=$WINEPREFIX/dosdevices
rm -f "$dosdevices"/com[0-9]*
run() { "$wine" "$@"; }
# One server for a stretch of runs, its own output in its own log. A server
# that a program starts in passing ends a few seconds after the program, and
# writes into that program's error output; a program started in that moment
# can fail without a word (seen once: a test program, no result, exit 1).
server_up() { wineserver -p >> "$results/wineserver.log" 2>&1; }

# --- 1. The Windows test programs.
# Two pseudo-terminals joined as a null-modem cable, COM5 and COM6. They
# start as a terminal does (line editing, echo, CR/LF translation): only the
# adapter's line settings make them carry every byte unchanged.
socat pty,link="$tmp/cable-a" pty,link="$tmp/cable-b" 2> "$results/socat.log" &
pids+=($!)
for _ in $(seq 50); do [ -e "$tmp/cable-a" ] && [ -e "$tmp/cable-b" ] && break; sleep 0.1; done
# Registered as Wine registers a serial port, so that Windows' port list
# (HARDWARE\DEVICEMAP\SERIALCOMM) has them; Wine reads them when it starts.
for end in a:COM5 b:COM6; do
    device=$(readlink -f "$tmp/cable-${end%%:*}")
    "$wine" reg add 'HKLM\Software\Wine\Ports' /v "${end#*:}" /d "$device" /f > /dev/null 2>&1
    ln -sfn "$device" "$dosdevices/$(echo "${end#*:}" | tr A-Z a-z)"
done
wineserver -k 2> /dev/null || true
timeout 120 wineserver -w 2> /dev/null || true
server_up
for _ in $(seq 100); do
    "$wine" reg query 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' 2> /dev/null | grep -q 'COM6' && break
    sleep 0.2
done
export TELMIRA_NULL_MODEM=COM5,COM6 TELMIRA_MISSING_PORT=COM15 TELMIRA_UNDER_WINE=1
TELMIRA_SAMPLE=$(winpath tools/sample.sbn)
TELMIRA_APP=$(winpath "$build/telmira.exe")
export TELMIRA_SAMPLE TELMIRA_APP
for exe in "$build"/tests/*_test.exe; do
    name=$(basename "$exe" .exe)
    report=$results/$name.txt
    args=(-o "$(winpath "$results")\\$name.txt,txt")
    # Window tests draw on Qt's minimal platform: no display. (Wine does not
    # pass QT_* variables on to Windows programs, hence the option.)
    if grep -q '^QTEST_MAIN(' "tests/$name.cpp"; then args=(-platform minimal "${args[@]}"); fi
    status=0
    timeout 300 "$wine" "$exe" "${args[@]}" > "$results/$name.out" 2>&1 || status=$?
    totals=$(grep '^Totals:' "$report" 2> /dev/null || true)
    if [ "$status" -eq 0 ] && [ -n "$totals" ]; then
        pass "$name: $totals"
    else
        fail "$name (exit $status): ${totals:-no results}; see $report and $results/$name.out"
        grep -E '^(FAIL|QFATAL)' -A4 "$report" 2> /dev/null | head -40 >&2 || true
    fi
done
"$wine" reg delete 'HKLM\Software\Wine\Ports' /f > /dev/null 2>&1 || true
wineserver -k 2> /dev/null || true
timeout 120 wineserver -w 2> /dev/null || true
rm -f "$dosdevices/com5" "$dosdevices/com6"
server_up

# --- 2. telmira-cli.exe against the simulator on COM16.
cli=$build/cli/telmira-cli.exe
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
backups=$(readlink -f "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/telmira/backups" 2> /dev/null \
          || echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/telmira/backups")
sim_pid=
device_port=com16
start_device() {   # start_device SAVE_AS [FAULTS...]: the simulator as $device_port
    local save=$1
    shift
    : > "$tmp/link"
    "$sim" --port COM16 --template tools/sample.sbn --save "$save" --print-link "$@" \
        > "$tmp/link" 2>> "$results/simulator.log" &
    sim_pid=$!
    pids+=("$sim_pid")
    for _ in $(seq 50); do [ -s "$tmp/link" ] && break; sleep 0.1; done
    ln -sfn "$(sed -n 's/.* -> //p' "$tmp/link")" "$dosdevices/$device_port"
}
stop_device() {
    kill "$sim_pid" 2> /dev/null || true
    wait "$sim_pid" 2> /dev/null || true
    rm -f "$dosdevices/$device_port"
}
# Switched off and on, as between two commands on a real device.
cycle_device() { kill -USR1 "$sim_pid"; }
timed() {   # timed NAME COMMAND...: runs COMMAND, keeps its status and wall time
    local name=$1 start status=0
    shift
    start=$(date +%s.%N)
    "$@" > "$results/$name.out" 2> "$results/$name.err" || status=$?
    echo "$name $(echo "$(date +%s.%N) - $start" | bc) s, exit $status" >> "$results/times.txt"
    return $status
}
# A changed template: alarm message 1 begins with another letter and inputs
# 1 and 8 are switched; each field's XOR check changes with it.
# Offsets from settings/image_layout.h: Slot[1] = 614 (check at 614 + 101),
# InputMask 160 (check at 161).
xor_bytes() {   # xor_bytes FILE DELTA OFFSET...
    local file=$1 delta=$2 offset byte
    shift 2
    for offset in "$@"; do
        byte=$(od -An -tu1 -j "$offset" -N1 "$file" | tr -d ' ')
        printf "\\x$(printf %02x $((byte ^ delta)))" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
    done
}

backups_before=$(find "$backups" -name '*.sbn' 2> /dev/null | wc -l || true)
start_device "$tmp/device.sbn"
check "read: telmira-cli.exe read exits 0" \
    timed cli-read run "$cli" read --port COM16 -o "$(winpath "$tmp")\\read.sbn"
check "read: the file holds the device's four blocks" cmp -n 2048 "$tmp/read.sbn" tools/sample.sbn
check "read: the file is 4096 bytes" test "$(stat -c %s "$tmp/read.sbn" 2> /dev/null)" = 4096
check "read: a backup in %APPDATA%\\telmira\\backups" \
    test "$(find "$backups" -name '*.sbn' 2> /dev/null | wc -l)" -gt "$backups_before"

cp "$tmp/read.sbn" "$tmp/changed.sbn"
xor_bytes "$tmp/changed.sbn" 3 614 715
xor_bytes "$tmp/changed.sbn" 129 160 161
check "write: the changed template passes show" timed cli-show run "$cli" show "$(winpath "$tmp/changed.sbn")"
cycle_device
check "write: telmira-cli.exe write --verify exits 0" \
    timed cli-write-verify run "$cli" write --port COM16 --verify "$(winpath "$tmp/changed.sbn")"
status=0
timed cli-diff run "$cli" diff "$(winpath "$tmp/read.sbn")" "$(winpath "$tmp/changed.sbn")" || status=$?
check "diff: read and changed templates differ (exit 1)" test "$status" = 1
check "diff: names the changed message" grep -q '"Arak zasilania sieciowego"' "$results/cli-diff.out"
stop_device
check "the simulator holds exactly what was written" cmp -n 2048 "$tmp/device.sbn" "$tmp/changed.sbn"
check "diff: the device's blocks and the changed template are equal (exit 0)" \
    timed cli-diff-device run "$cli" diff "$(winpath "$tmp/device.sbn")" "$(winpath "$tmp/changed.sbn")"
# The same output as the Linux build's, but for Windows' line ends.
"$linux_cli" show "$tmp/changed.sbn" > "$results/linux-show.out" 2> /dev/null || true
check "show: the same text as on Linux" \
    cmp <(tr -d '\r' < "$results/cli-show.out") "$results/linux-show.out"

start_device "$tmp/device-faults.sbn" --drop 2 --corrupt 3
check "faults: read through a dropped and a corrupted answer" \
    timed cli-read-faults run "$cli" read --port COM16 -o "$(winpath "$tmp")\\read-faults.sbn"
check "faults: the file holds the device's blocks" cmp -n 2048 "$tmp/read-faults.sbn" tools/sample.sbn
cycle_device
check "faults: write --verify" \
    timed cli-write-faults run "$cli" write --port COM16 --verify "$(winpath "$tmp/changed.sbn")"
stop_device
check "faults: the simulator holds what was written" cmp -n 2048 "$tmp/device-faults.sbn" "$tmp/changed.sbn"

# Found by its hello among the ports Wine has, and read on the port found
# without being switched off and on again.
start_device "$tmp/device-auto.sbn"
status=0
timed cli-find run "$cli" find --wait 20 || status=$?
check "find: exit 0" test "$status" = 0
check "find: names COM16" test "$(tr -d '\r' < "$results/cli-find.out")" = COM16
check "read --port auto: exit 0" \
    timed cli-read-auto run "$cli" read --port auto -o "$(winpath "$tmp")\\read-auto.sbn"
check "read --port auto: the file holds the device's four blocks" cmp -n 2048 "$tmp/read-auto.sbn" tools/sample.sbn
stop_device

# The settings sheet, drawn on the minimal platform with Windows' fonts; its
# text read back here with poppler.
check "sheet: telmira-cli.exe sheet exits 0" \
    timed cli-sheet run "$cli" sheet "$(winpath "$tmp/changed.sbn")" -o "$(winpath "$tmp")\\sheet.pdf"
pdftotext -layout "$tmp/sheet.pdf" "$results/cli-sheet.txt" 2> /dev/null || true
check "sheet: holds the changed message and the file's name" \
    grep -q '"Arak zasilania sieciowego"' "$results/cli-sheet.txt"
check "sheet: names the template" grep -q 'Settings from the template file changed.sbn' "$results/cli-sheet.txt"
check "sheet: at most four pages, fonts embedded" \
    test "$(pdfinfo "$tmp/sheet.pdf" 2> /dev/null | sed -n 's/^Pages: *//p')" -le 4 -a \
         -z "$(pdffonts "$tmp/sheet.pdf" 2> /dev/null | tail -n +3 | grep -E ' no +(yes|no) +(yes|no) +[0-9]+ +[0-9]+ *$')"
status=0
timed cli-sheet-bad run "$cli" sheet "$(winpath tools/windows/test.sh)" -o "$(winpath "$tmp")\\bad.pdf" || status=$?
check "sheet: not a template exits 3, nothing written" test "$status" = 3 -a ! -e "$tmp/bad.pdf"

status=0
timed cli-missing run "$cli" read --port COM15 -o "$(winpath "$tmp")\\missing.sbn" || status=$?
check "missing port: exit 4" test "$status" = 4
check "missing port: says there is no such device" grep -q 'Cannot open COM15: no such device' "$results/cli-missing.err"
check "missing port: no file written" test ! -e "$tmp/missing.sbn"
check "read: the backup is named with backslashes" \
    grep -q 'backup saved as C:\\users\\.*\\telmira\\backups\\[0-9_-]*\.sbn' "$results/cli-read.err"
run "$cli" --help > "$results/cli-help.out" 2>&1 || true
for command in read write; do run "$cli" "$command" --help >> "$results/cli-help.out" 2>&1 || true; done
check "help: no Linux device or signal in the Windows help" \
    test -z "$(grep -E '/dev/|SIGTERM|143' "$results/cli-help.out")"
check "help: names \\\\.\\COMn and the backups folder with backslashes" \
    bash -c "grep -qF '\\\\.\\COM23' '$results/cli-help.out' && grep -qF '%APPDATA%\\telmira\\backups' '$results/cli-help.out'"

# build and set: show --json builds the template again byte for byte, from a
# new device and from the template as the base; set changes what it names as
# the Linux build does (Polish letters included) and leaves the file alone
# when a value is refused.
timed cli-show-json run "$cli" show --json "$(winpath "$tmp/changed.sbn")" || true
check "build: show --json | build gives back the template" \
    timed cli-build run "$cli" build "$(winpath "$results/cli-show-json.out")" -o "$(winpath "$tmp")\\built.sbn"
check "build: the same bytes" cmp "$tmp/built.sbn" "$tmp/changed.sbn"
check "build --base: to standard output" \
    timed cli-build-base run "$cli" build "$(winpath "$results/cli-show-json.out")" \
        --base "$(winpath "$tmp/changed.sbn")" -o -
check "build --base: the same bytes" cmp "$results/cli-build-base.out" "$tmp/changed.sbn"
cp "$tmp/changed.sbn" "$tmp/set.sbn"
cp "$tmp/changed.sbn" "$tmp/set-linux.sbn"
set_args=('userNumbers[3]=600100200' 'alarmMessages[0]=Zażółć gęślą jaźń' echoOn=false)
check "set: telmira-cli.exe set exits 0" timed cli-set run "$cli" set "$(winpath "$tmp/set.sbn")" "${set_args[@]}"
"$linux_cli" set "$tmp/set-linux.sbn" "${set_args[@]}" > /dev/null 2>&1 || true
check "set: the same template as on Linux" cmp "$tmp/set.sbn" "$tmp/set-linux.sbn"
status=0
timed cli-set-refused run "$cli" set "$(winpath "$tmp/set.sbn")" echoOn=true dailySmsLimit=0 || status=$?
check "set: a refused value exits 3" test "$status" = 3
check "set: a refused value leaves the file as it was" cmp "$tmp/set.sbn" "$tmp/set-linux.sbn"

# The simulator as com20, above the sixteen. Wine gives the link a COM name
# but registers only the ports of its own Ports key (read when it starts):
# COM20 is registered in the serial device map as Windows registers a
# present port, a value of the port's device naming it.
device_port=com20
serialcomm='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
start_device "$tmp/device-com20.sbn"
run reg add "$serialcomm" /v '\Device\Serial19' /d COM20 /f > /dev/null 2>&1
check "COM20: registered in the serial device map" \
    bash -c "'$wine' reg query '$serialcomm' 2> /dev/null | grep -q COM20"
check "COM20: telmira-cli.exe ports exits 0" timed cli-ports-com20 run "$cli" ports
check "COM20: ports lists it right after COM16" \
    test "$(tr -d '\r' < "$results/cli-ports-com20.out" | sed -n 17p | cut -d' ' -f1)" = COM20
check "COM20: telmira-cli.exe read --port COM20 exits 0" \
    timed cli-read-com20 run "$cli" read --port COM20 -o "$(winpath "$tmp")\\read-com20.sbn"
check "COM20: the file holds the device's four blocks" cmp -n 2048 "$tmp/read-com20.sbn" tools/sample.sbn
status=0
TELMIRA_EXTRA_PORT=COM20 timeout 300 "$wine" "$build/tests/port_box_test.exe" systemPortsAfterTheSixteen \
    -platform minimal -o "$(winpath "$results")\\port_box_com20.txt,txt" \
    > "$results/port_box_com20.out" 2>&1 || status=$?
check "COM20: the port box lists it after COM16" \
    bash -c "[ $status = 0 ] && grep -q '^PASS   : PortBoxTest::systemPortsAfterTheSixteen' '$results/port_box_com20.txt'"
stop_device
run reg delete "$serialcomm" /v '\Device\Serial19' /f > /dev/null 2>&1 || true
device_port=com16

# --- 3. telmira.exe on the display.
status=0
TELMIRA_EXIT_AFTER_FIRST_FRAME=1 timeout 120 "$wine" "$build/telmira.exe" \
    > "$results/gui-first-frame.out" 2>&1 || status=$?
check "telmira.exe draws its first frame and ends with 0" test "$status" = 0
"$wine" "$build/telmira.exe" > "$results/gui.out" 2>&1 &
gui=$!
pids+=("$gui")
found=no
for _ in $(seq 600); do
    if xwininfo -root -tree 2> /dev/null | grep -q '"DOMOWY TELMIRA"'; then
        found=yes
        break
    fi
    sleep 0.1
done
check "telmira.exe: the main window comes up as \"DOMOWY TELMIRA\"" test "$found" = yes
xwininfo -root -tree > "$results/gui-windows.txt" 2>&1 || true
if command -v xwd > /dev/null; then
    xwd -root -silent -out "$results/gui-screen.xwd" || true
fi
kill "$gui" 2> /dev/null || true
"$wine" taskkill /f /im telmira.exe > /dev/null 2>&1 || true
wineserver -k 2> /dev/null || true
timeout 120 wineserver -w 2> /dev/null || true
check "telmira.exe --version prints the version" \
    test "$(run "$build/telmira.exe" --version 2> /dev/null | tr -d '\r')" = "telmira $version"

for exe in "$build/telmira.exe" "$build/cli/telmira-cli.exe"; do
    name=$(basename "$exe")
    check "$name carries its version information" \
        test "$(x86_64-w64-mingw32-strings -el "$exe" | grep -x -A1 OriginalFilename | tail -n 1)" = "$name"
    rsrc=$(x86_64-w64-mingw32-objdump -h "$exe" | awk '$2 == ".rsrc" { print $3 }')
    check "$name carries the icon" test "$((16#${rsrc:-0}))" -ge "$(stat -c %s app/resources/telmira.ico)"
done

# --- 4. The packages.
zip=$out/telmira-$version-windows-x64.zip
setup=$out/telmira-$version-setup.exe
if [ -f "$zip" ]; then
    cmake -E tar tf "$zip" | LC_ALL=C sort > "$results/zip-files.txt"
    for file in telmira.exe telmira-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
                platforms/qminimal.dll \
                styles/qwindowsvistastyle.dll imageformats/qjpeg.dll libstdc++-6.dll libgcc_s_seh-1.dll \
                libwinpthread-1.dll README.txt licences/Qt-LGPL-3.txt licences/telmira.txt; do
        check "zip holds $file" grep -qx "telmira-$version/$file" "$results/zip-files.txt"
    done
    check "zip holds no test, debug or unused Qt library" \
        test -z "$(grep -E 'Qt6Test|_test|\.debug' "$results/zip-files.txt")"
else
    fail "no zip $zip"
fi

# What the prefix holds, but for Wine's own bookkeeping.
snapshot() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune \
        -o -path './users/*/AppData/Local/Temp' -prune -o -print | LC_ALL=C sort)
}
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\telmira'
reg_value() {   # reg_value KEY [VALUE]: the value's data (the default value without VALUE)
    local which=(/ve)
    [ $# -gt 1 ] && which=(/v "$2")
    "$wine" reg query "$1" "${which[@]}" 2> /dev/null | sed -n 's/.*REG_SZ *//p' | tr -d '\r'
}
# A telmira.exe of this prefix (Wine's tasklist writes only to a console).
tool_running() {
    local pid
    for pid in $(pgrep -f 'telmira\.exe' || true); do
        tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}
export -f tool_running
# A silent install beside one of the other kind installs nothing.
refused_beside() {   # refused_beside MODE_INSTALLED MODE_TRIED
    local hive=HKCU other=HKLM status=0
    [ "$1" = AllUsers ] && { hive=HKLM; other=HKCU; }
    timeout 120 "$wine" "$setup" /S "/$1" > "$results/install-beside-$2.out" 2>&1 || status=$?
    timeout 120 wineserver -w || true
    check "beside: installer /S /$1 exits 0" test "$status" = 0
    local first
    first=$(reg_value "$hive\\$uninstall_key" InstallLocation)
    status=0
    timeout 120 "$wine" "$setup" /S "/$2" >> "$results/install-beside-$2.out" 2>&1 || status=$?
    timeout 120 wineserver -w || true
    check "beside: /S /$2 beside an install for $1 exits 2" test "$status" = 2
    check "beside: /S /$2 made no uninstall entry" \
        bash -c "! '$wine' reg query '$other\\$uninstall_key' > /dev/null 2>&1"
    check "beside: the install for $1 is untouched" \
        test -n "$first" -a -f "$("$wine" winepath -u "$first\\uninstall.exe" 2> /dev/null | tr -d '\r')"
    timeout 120 "$wine" "$first\\uninstall.exe" /S >> "$results/install-beside-$2.out" 2>&1 || true
    timeout 120 wineserver -w || true
}
if [ -f "$setup" ]; then
    snapshot > "$results/prefix-before.txt"
    for mode in CurrentUser AllUsers; do
        status=0
        timeout 120 "$wine" "$setup" /S "/$mode" > "$results/install-$mode.out" 2>&1 || status=$?
        timeout 120 wineserver -w || true
        check "installer /S /$mode exits 0" test "$status" = 0
        if [ "$mode" = CurrentUser ]; then
            # Again, over the first: that one is removed first.
            status=0
            timeout 120 "$wine" "$setup" /S "/$mode" >> "$results/install-$mode.out" 2>&1 || status=$?
            timeout 120 wineserver -w || true
            check "installer /S /$mode again over the first exits 0" test "$status" = 0
        fi
        hive=HKCU
        [ "$mode" = AllUsers ] && hive=HKLM
        location=$("$wine" reg query "$hive\\$uninstall_key" /v InstallLocation 2> /dev/null \
                   | sed -n 's/.*REG_SZ *//p' | tr -d '\r')
        check "$mode: the uninstall entry names the folder" test -n "$location"
        unix_location=$("$wine" winepath -u "$location" 2> /dev/null | tr -d '\r')
        check "$mode: the installed telmira-cli.exe --version runs" \
            test "$("$wine" "$location\\telmira-cli.exe" --version 2> /dev/null | tr -d '\r')" \
                 = "telmira-cli $version"
        check "$mode: the installed files are the zip's" \
            diff <(cd "$unix_location" && find . -type f ! -name uninstall.exe | sed 's|^\./||' | LC_ALL=C sort) \
                 <(sed -n "s|^telmira-$version/||p" "$results/zip-files.txt" | grep -v '/$')
        check "$mode: a Start menu entry" \
            test -n "$(find "$WINEPREFIX/drive_c" -name 'DOMOWY TELMIRA.lnk' -path '*Start Menu*' | head -n 1)"
        check "$mode: *.sbn is the tool's template type" \
            test "$(reg_value "$hive\\Software\\Classes\\.sbn")" = telmira.template
        check "$mode: the type opens the file in the installed telmira.exe" \
            test "$(reg_value "$hive\\Software\\Classes\\telmira.template\\shell\\open\\command")" \
                 = "\"$location\\telmira.exe\" \"%1\""
        check "$mode: a silent install started no telmira.exe" bash -c "! tool_running"
        status=0
        timeout 120 "$wine" "$location\\uninstall.exe" /S > "$results/uninstall-$mode.out" 2>&1 || status=$?
        timeout 120 wineserver -w || true
        check "$mode: the uninstaller exits 0" test "$status" = 0
        check "$mode: the uninstall entry is gone" \
            bash -c "! '$wine' reg query '$hive\\$uninstall_key' > /dev/null 2>&1"
        check "$mode: the template type is gone" \
            bash -c "! '$wine' reg query '$hive\\Software\\Classes\\telmira.template' > /dev/null 2>&1 \
                     && ! '$wine' reg query '$hive\\Software\\Classes\\.sbn' > /dev/null 2>&1"
    done
    refused_beside CurrentUser AllUsers
    refused_beside AllUsers CurrentUser
    snapshot > "$results/prefix-after.txt"
    check "the uninstallers leave nothing behind" \
        diff "$results/prefix-before.txt" "$results/prefix-after.txt"
else
    fail "no installer $setup"
fi

wineserver -k 2> /dev/null || true
echo "Under Wine: $(tr '\n' ';' < "$results/times.txt" 2> /dev/null)"
echo "Windows tests took $((SECONDS - started)) s; results in $results"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
