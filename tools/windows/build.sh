#!/usr/bin/env bash
# Builds the tool for Windows x64 on Debian 12, with MinGW-w64 and Qt 6.4.2
# built for Windows: telmira.exe, telmira-cli.exe and the Windows test
# programs in build-windows/build/, then the packages
#   build-windows/telmira-<version>-windows-x64.zip
#   build-windows/telmira-<version>-setup.exe
#
#   tools/windows/build.sh [--no-packages]
#
# Qt for Windows, the first that is there:
#   1. $TELMIRA_QT_WINDOWS: a tree already unpacked or built (its lib/cmake/Qt6);
#   2. the prebuilt tree qt-6.4.2-mingw-x86_64.tar.zst: $TELMIRA_QT_WINDOWS_ARCHIVE,
#      or shared/windows/ beside the repository or beside any folder above it
#      (or above the local repository it was cloned from);
#      unpacked once into build-windows/qt/;
#   3. otherwise built from Debian's qt6-base source into build-windows/qt/ by
#      tools/windows/build-qt.sh: needs root (apt-get, a deb-src entry) and
#      about an hour of CPU.
# A second run reuses build-windows/ and builds only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

packages=yes
for arg in "$@"; do
    case $arg in
        --no-packages) packages=no ;;
        *) echo "unknown option $arg (--no-packages)" >&2; exit 2 ;;
    esac
done

out=$root/build-windows
qt_version=6.4.2
archive_name=qt-$qt_version-mingw-x86_64.tar.zst

bash tools/install-deps.sh --windows
mkdir -p "$out"

find_archive() {
    if [ -n "${TELMIRA_QT_WINDOWS_ARCHIVE:-}" ]; then
        echo "$TELMIRA_QT_WINDOWS_ARCHIVE"
        return
    fi
    local start origin
    # A clone made in a temporary folder (as CI makes one) has the prebuilt
    # tree beside the repository it was cloned from, not beside itself.
    origin=$(git -C "$root" config --get remote.origin.url 2> /dev/null || true)
    origin=${origin#file://}
    for start in "$root" "$origin"; do
        case $start in /*) ;; *) continue ;; esac
        [ -d "$start" ] || continue
        local dir=$start
        while [ "$dir" != / ]; do
            dir=$(dirname "$dir")
            if [ -f "$dir/shared/windows/$archive_name" ]; then
                echo "$dir/shared/windows/$archive_name"
                return
            fi
        done
    done
}

qt=${TELMIRA_QT_WINDOWS:-}
if [ -z "$qt" ]; then
    qt=$out/qt
    archive=$(find_archive)
    if [ -n "$archive" ]; then
        [ -f "$archive" ] || { echo "no such file: $archive" >&2; exit 1; }
        # Unpacked again only when the archive is another one.
        stamp="$(readlink -f "$archive") $(stat -c '%s %Y' "$archive")"
        if [ "$(cat "$qt/.unpacked-from" 2> /dev/null)" != "$stamp" ]; then
            echo "Unpacking $archive into $qt"
            rm -rf "$qt" "$out/qt.new"
            mkdir -p "$out/qt.new"
            tar --zstd -xf "$archive" -C "$out/qt.new"
            mv "$out/qt.new/qt-mingw" "$qt"
            rmdir "$out/qt.new"
            echo "$stamp" > "$qt/.unpacked-from"
        fi
    elif [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        echo "No prebuilt Qt for Windows ($archive_name) found: building it from Debian's source."
        PREFIX=$qt bash tools/windows/build-qt.sh
    fi
fi
[ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "$qt holds no Qt 6 for Windows" >&2; exit 1; }

build=$out/build
nice cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DTELMIRA_QT_WINDOWS="$qt" \
    -DCMAKE_BUILD_TYPE=Release > /dev/null
nice cmake --build "$build" -j2

if [ "$packages" = yes ]; then
    bash tools/windows/package.sh "$build" "$qt" "$out"
fi
