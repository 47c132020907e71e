#!/usr/bin/env bash
# Builds Qt 6.4.2 for Windows x64 (MinGW-w64) from Debian 12's own qt6-base
# source package, for the Windows build of the tool (tools/windows/build.sh
# runs it when no prebuilt tree is found). Shared, release, and only what the
# tool needs: Core, Gui, Widgets, Test, the windows platform plugin (and the
# minimal one the tests draw on), the Windows style, the JPEG, ICO and GIF
# picture plugins; no OpenGL, Direct2D, SQL, network, D-Bus or printing.
# moc, rcc and uic are the host's Qt 6.4.2 (QT_HOST_PATH=/usr), which must be
# the very version of the source.
#
#   sudo tools/windows/build-qt.sh            (root: apt-get, a deb-src entry)
#
# Needs root for apt-get: the packages below, and a deb-src entry for the same
# archive (added as /etc/apt/sources.list.d/debian-src.sources when there is
# none). About 55 minutes of CPU (2 cores: about 35 minutes); 99 MB installed.
# A step already done is skipped on a second run.
#
# Environment:
#   PREFIX  where Qt is installed       (default: build-windows/qt)
#   WORK    sources and the Qt build    (default: build-windows/qt-source)
#   JOBS    parallel jobs               (default: 2)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
PREFIX=${PREFIX:-$root/build-windows/qt}
WORK=${WORK:-$root/build-windows/qt-source}
JOBS=${JOBS:-2}
triplet=x86_64-w64-mingw32

step() { echo "=== $* ($(date +%T))"; }

step "Debian packages"
bash "$root/tools/install-deps.sh" --windows dpkg-dev perl

version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
case $version in
    6.4.2*) ;;
    *) echo "the host's Qt is $version, not Debian 12's 6.4.2: moc and rcc must be of the same version" >&2; exit 1 ;;
esac

step "deb-src entry"
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    [ "$(id -u)" -eq 0 ] || { echo "no deb-src entry: run this as root to add one" >&2; exit 1; }
    [ -f /etc/apt/sources.list.d/debian.sources ] \
        || { echo "no /etc/apt/sources.list.d/debian.sources to copy: add a deb-src entry by hand" >&2; exit 1; }
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        > /etc/apt/sources.list.d/debian-src.sources
    apt-get update -qq
fi

step "source qt6-base $version"
src=$WORK/qtbase
mkdir -p "$WORK"
if [ ! -f "$src/CMakeLists.txt" ]; then
    (cd "$WORK" && apt-get source --download-only "qt6-base=$version" \
        && dpkg-source -x "qt6-base_${version#*:}.dsc" qtbase)
fi

# Qt 6.4.2 builds its DirectWrite font engines into QtGui only with Direct2D,
# yet the windows plugin asks for the DirectWrite 3 font database whenever
# that feature is on: without Direct2D qwindows.dll does not link. The plugin
# is made to ask only where QtGui has it (it then uses the GDI font database,
# Qt 6.4's default anyway).
step "patch"
plugin=$src/src/plugins/platforms/windows/qwindowsintegration.cpp
if grep -q '^#if QT_CONFIG(directwrite3)$' "$plugin"; then
    sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' "$plugin"
fi

step "configure"
qtbuild=$WORK/build
if [ ! -f "$qtbuild/build.ninja" ]; then
    # Debian's source leaves out src/3rdparty/wintab, which only tablet input
    # needs: FEATURE_tabletevent=OFF.
    nice cmake -S "$src" -B "$qtbuild" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DQT_BUILD_MANUAL_TESTS=OFF \
        -DFEATURE_pkg_config=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF \
        -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_zstd=OFF \
        -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF
fi
[ "${TELMIRA_QT_CONFIGURE_ONLY:-}" = 1 ] && { echo "configured in $qtbuild; stopping there"; exit 0; }

step "build (about 55 CPU-minutes)"
nice cmake --build "$qtbuild" --parallel "$JOBS"
step "install into $PREFIX"
cmake --install "$qtbuild"

# The runtime DLLs every program of this compiler needs, beside Qt's own, so
# that the tests find them on Wine's PATH.
gccdir=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")
install -m 0644 "$gccdir/libstdc++-6.dll" "$gccdir/libgcc_s_seh-1.dll" \
    "/usr/$triplet/lib/libwinpthread-1.dll" "$PREFIX/bin/"
step "done: $(du -sh "$PREFIX" | cut -f1) in $PREFIX"
