#!/usr/bin/env bash
# Builds the Debian package the way the README says and checks what it holds:
# lintian (--pedantic) finds no error and no warning; every program in
# usr/bin answers --version without a display, is stripped (no .comment
# either), passes hardening-check and has a man page; the desktop entry
# passes desktop-file-validate and its icon is there at every hicolor size;
# the template type (*.sbn) is defined and opened by the desktop entry;
# the AppStream metainfo passes appstreamcli validate; the copyright file is
# machine-readable and the Debian changelog's newest entry is the package's
# version; the dependencies come from the shared libraries. With --install it
# also installs the package with apt, runs the installed tool, removes the
# package and checks that nothing is left.
#   tools/check-package.sh [--install] [BUILD_DIR]     (default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."

install=no
build=build-package
for arg in "$@"; do
    case $arg in
        --install) install=yes ;;
        -*) echo "unknown option $arg" >&2; exit 2 ;;
        *) build=$arg ;;
    esac
done

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# hardening-check on one program; prints what it found. Two of its checks
# cannot be met as it words them, and are judged here instead:
# - control flow protection (CET): Debian 12's C library start files carry
#   no CET property, so no program linked there is marked for it (/usr/bin/ls
#   is not either); --nocfprotection.
# - FORTIFY: it fails a program whose only fortifiable calls are ones the
#   compiler could not size (its manual calls that a false alarm). Such calls
#   to memcpy and memmove come from the inline code of Qt and the standard
#   library; lintian leaves those two out of its own FORTIFY check for that
#   reason. Any other unprotected function fails.
check_hardening() {
    local program=$1 report fortify unprotected
    report=$(hardening-check --nocfprotection --nofortify "$program" 2>&1) || {
        echo "$report" | grep -E ': no' | grep -v '(ignored)' | tr -s ' \n' ' '
        return 1
    }
    report=$(hardening-check --nocfprotection --verbose "$program" 2>&1) || true
    fortify=$(echo "$report" | sed -n 's/^ *Fortify Source functions: //p')
    unprotected=$(echo "$report" | sed -n 's/^\s*unprotected: //p' | sort -u | tr '\n' ' ')
    case $fortify in
        yes* | unknown*) ;;
        "no, only unprotected functions found!")
            if [ -n "$(echo "$unprotected" | tr ' ' '\n' | grep -vxE 'memcpy|memmove|')" ]; then
                echo "FORTIFY: unprotected $unprotected"
                return 1
            fi
            fortify="only ${unprotected% } (sizes unknown to the compiler)" ;;
        *) echo "FORTIFY: $fortify"; return 1 ;;
    esac
    echo "PIE, stack protector, RELRO, BIND_NOW, FORTIFY: $fortify"
}

# lintian, and hardening-check from devscripts, for what a Debian developer
# would run on the package; appstreamcli for the metainfo; update-mime-database
# for the template type.
bash tools/install-deps.sh desktop-file-utils lintian devscripts appstream shared-mime-info

# No build type given: the package comes from the default (release) build.
# A new build folder leaves the tests out; one already there (CI's, after
# test.sh) is used as it is.
options=()
[ -f "$build/CMakeCache.txt" ] || options=(-DTELMIRA_TESTS=OFF)
cmake -S . -B "$build" "${options[@]}" > /dev/null
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
[ "$build_type" = Release ] && pass "release build by default" \
    || fail "$build is a ${build_type:-untyped} build, not the default release build"
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/telmira_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
debs=("$build"/telmira_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single telmira_*.deb in $build" >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb ($(du -h "$deb" | cut -f1))"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"

# Control fields.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
pass "Depends: $depends"
[ "$(dpkg-deb -f "$deb" Package)" = telmira ] || fail "package name"

# Programs.
programs=("$tree"/usr/bin/*)
[ -e "${programs[0]}" ] || { echo "FAIL: nothing in usr/bin" >&2; exit 1; }
for required in telmira telmira-sim; do
    [ -x "$tree/usr/bin/$required" ] || fail "usr/bin/$required missing"
done
for program in "${programs[@]}"; do
    name=$(basename "$program")
    # No display at all: the answer must not need one.
    if out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version 2>&1) \
        && [[ $out == "$name "* ]]; then
        pass "$name --version: $out"
    else
        fail "$name --version answered: $out"
    fi
    if readelf -S "$program" | grep -qE '\.(symtab|debug_info|comment)'; then
        fail "$name is not stripped (symbols, debugging information or .comment)"
    else
        pass "$name is stripped ($(du -h "$program" | cut -f1))"
    fi
    if hardened=$(check_hardening "$program"); then
        pass "$name hardened: $hardened"
    else
        fail "$name hardening-check: $hardened"
    fi
    page=$(ls "$tree/usr/share/man/man1/$name.1"* 2>/dev/null | head -1)
    if [ -z "$page" ]; then
        fail "no man page for $name"
    elif command -v man > /dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null || true)
        [ -z "$warnings" ] && pass "man page $(basename "$page")" || fail "man page $name: $warnings"
    fi
done

# Licence and Debian documents.
copyright=$tree/usr/share/doc/telmira/copyright
if [ -f "$copyright" ] \
    && grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" \
    && grep -qx 'License: Expat' "$copyright" && grep -qx 'License: LGPL-3' "$copyright"; then
    pass "copyright file: machine-readable, Expat (MIT), Qt's LGPL-3"
else
    fail "usr/share/doc/telmira/copyright missing, not machine-readable or without Expat and LGPL-3"
fi
changelog=$tree/usr/share/doc/telmira/changelog.Debian.gz
version=$(dpkg-deb -f "$deb" Version)
if [ -f "$changelog" ] \
    && [ "$(zcat "$changelog" | sed -n '1s/^telmira (\([^)]*\)) .*/\1/p')" = "$version" ]; then
    pass "changelog.Debian.gz begins with $version"
else
    fail "changelog.Debian.gz missing, or its newest entry is not $version"
fi

# Desktop entry and icons.
desktop=$tree/usr/share/applications/telmira.desktop
if [ -f "$desktop" ] && desktop-file-validate "$desktop"; then
    pass "desktop entry valid"
else
    fail "desktop entry missing or invalid"
fi
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$tree/usr/bin/$exec_name" ] || fail "desktop entry runs $exec_name, which is not in the package"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 22 24 32 48 64 128 256; do
    png=$tree/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    if [ -f "$png" ] && file "$png" | grep -q "PNG image data, $size x $size"; then :; else
        fail "icon $icon missing or wrong at ${size}x${size}"
    fi
done
pass "icon $icon at every hicolor size"

# The template type: the package defines the type its desktop entry opens,
# for *.sbn, in a form update-mime-database takes, and the entry passes it
# the file.
mime=$tree/usr/share/mime/packages/telmira.xml
mime_type=$(sed -n 's/^MimeType=\([^;]*\);$/\1/p' "$desktop")
mime_db=$(mktemp -d)
mkdir -p "$mime_db/packages"
if [ -f "$mime" ] && [ -n "$mime_type" ] && cp "$mime" "$mime_db/packages/" \
    && update-mime-database "$mime_db" > /dev/null \
    && grep -qx "$mime_type:\*\.sbn" "$mime_db/globs" \
    && grep -q '^Exec=[^ ]* %f$' "$desktop"; then
    pass "template type $mime_type for *.sbn, opened by the desktop entry"
else
    fail "template type missing, not for *.sbn, or not the desktop entry's MimeType"
fi
rm -rf "$mime_db"

# AppStream metainfo: valid offline, launches the desktop entry, and its
# screenshot is one of docs/screenshots/ (the address mirrors the tree).
metainfos=("$tree"/usr/share/metainfo/*.metainfo.xml)
metainfo=${metainfos[0]}
if [ ${#metainfos[@]} -eq 1 ] && [ -f "$metainfo" ]; then
    if out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then
        pass "metainfo $(basename "$metainfo") valid"
    else
        fail "metainfo invalid: $out"
    fi
    grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" \
        || fail "metainfo does not launch $(basename "$desktop")"
    screenshot=$(sed -n 's|.*<image[^>]*>.*/\(docs/screenshots/[^<]*\)</image>.*|\1|p' "$metainfo")
    [ -n "$screenshot" ] && [ -f "$screenshot" ] && pass "metainfo screenshot $screenshot" \
        || fail "metainfo screenshot is not one of docs/screenshots/: ${screenshot:-none}"
else
    fail "no single usr/share/metainfo/*.metainfo.xml"
fi

# lintian as a Debian developer runs it: no error, no warning. Info and
# pedantic tags are shown; the few that are wrong for this package are
# overridden in cmake/debian/lintian-overrides, each with its reason.
if out=$(lintian --pedantic --display-info --fail-on error,warning "$deb" 2>&1); then
    tags=$(echo "$out" | grep -cE '^[EWIPX]: ' || true)
    pass "lintian: no error or warning ($tags info or pedantic tags)"
    echo "$out" | grep -E '^[EWIPX]: ' || true
else
    fail "lintian:
$out"
fi

if [ "$install" = yes ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    if dpkg-query -W -f='${Status}' telmira 2>/dev/null | grep -q "install ok installed"; then
        fail "telmira is installed on this machine already; not touching it"
    else
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
            -o DPkg::Lock::Timeout=120 "$(realpath "$deb")" > /dev/null
        out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM telmira --version 2>&1) \
            && pass "installed: $out" || fail "installed telmira --version: $out"
        QT_QPA_PLATFORM=offscreen TELMIRA_EXIT_AFTER_FIRST_FRAME=1 HOME=$tree XDG_CONFIG_HOME=$tree \
            timeout 60 telmira && pass "installed tool opens its window" || fail "installed tool did not run"
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge \
            -o DPkg::Lock::Timeout=120 telmira > /dev/null
        left=$(dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | while read -r f; do
            [ -f "$f" ] && echo "$f"; done || true)
        [ -z "$left" ] && pass "removed cleanly" || fail "left after removal: $left"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package checks passed"
