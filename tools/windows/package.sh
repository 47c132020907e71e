#!/usr/bin/env bash
# Makes the Windows packages from a Windows build (tools/windows/build.sh
# runs it):
#   OUT/telmira-<version>-windows-x64.zip   the folder telmira-<version>/
#   OUT/telmira-<version>-setup.exe         its installer (NSIS)
# Both hold the two programs, the Qt DLLs and plugins they load and no other,
# the MinGW runtime DLLs, all stripped, the licence texts and a README.txt.
#   tools/windows/package.sh BUILD_DIR QT_DIR OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(readlink -f "$1")
qt=$(readlink -f "$2")
out=$(readlink -f "$3")

triplet=x86_64-w64-mingw32
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
name=telmira-$version
stage=$out/stage/$name
rm -rf "$out/stage"
mkdir -p "$stage"

# The programs, and the Qt plugins they load: the windows platform, the
# Windows look and the JPEG pictures (the diagrams; PNG is built into Qt);
# the minimal platform, which gives telmira-cli sheet the system's fonts
# without a window.
cp "$build/telmira.exe" "$build/cli/telmira-cli.exe" "$stage/"
for plugin in platforms/qwindows platforms/qminimal styles/qwindowsvistastyle imageformats/qjpeg; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin.dll" "$stage/$plugin.dll"
done

# Every DLL these load that is neither Windows' own nor already there: from
# Qt, or the compiler's runtime.
gccdir=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")
runtime_dirs=("$qt/bin" "$gccdir" "/usr/$triplet/lib" "/usr/$triplet/bin")
find_dll() {
    local dir
    for dir in "${runtime_dirs[@]}"; do
        # The compiler's own runtime wins over a copy in Qt's folder.
        [ "$dir" = "$qt/bin" ] && [ -f "$gccdir/$1" ] && continue
        [ -f "$dir/$1" ] && { echo "$dir/$1"; return; }
    done
    return 0
}
todo=("$stage"/*.exe "$stage"/*/*.dll)
while [ ${#todo[@]} -gt 0 ]; do
    file=${todo[0]}
    todo=("${todo[@]:1}")
    for dll in $("$triplet-objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
        [ -f "$stage/$dll" ] && continue
        found=$(find_dll "$dll")
        [ -n "$found" ] || continue   # Windows' own
        cp "$found" "$stage/$dll"
        todo+=("$stage/$dll")
    done
done
find "$stage" -name '*.exe' -o -name '*.dll' | while read -r binary; do
    "$triplet-strip" --strip-unneeded "$binary"
done

# The licence texts: Qt's (LGPL 3, which builds on the GPL 3, and the
# copyright file of the qt6-base source it was built from, which names the
# third-party code inside), the MinGW runtime's, and the tool's own.
mkdir -p "$stage/licences"
crlf() { sed 's/\r*$/\r/' "$1" > "$2"; }
crlf /usr/share/common-licenses/LGPL-3 "$stage/licences/Qt-LGPL-3.txt"
crlf /usr/share/common-licenses/GPL-3 "$stage/licences/Qt-GPL-3.txt"
crlf /usr/share/doc/libqt6core6/copyright "$stage/licences/Qt-copyright.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/MinGW-GCC-runtime.txt"
crlf /usr/share/doc/mingw-w64-common/copyright "$stage/licences/MinGW-w64-winpthreads.txt"
if [ -f "$root/LICENSE" ]; then
    crlf "$root/LICENSE" "$stage/licences/telmira.txt"
else
    printf '%s\r\n' "telmira $version, Copyright (c) Domowy Telmira." \
        "No licence has been granted with this copy: all rights are reserved." > "$stage/licences/telmira.txt"
fi
sed -e "s/@VERSION@/$version/g" "$root/tools/windows/README.txt.in" | sed 's/\r*$/\r/' > "$stage/README.txt"

# The zip: one folder, files in a fixed order with the time of the build's
# last commit, so that the same sources give the same zip.
zip=$out/$name-windows-x64.zip
rm -f "$zip"
stamp=$(TZ=UTC git -C "$root" log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M:%S' 2> /dev/null \
        || date -u '+%Y-%m-%d %H:%M:%S')
(cd "$out/stage" && find "$name" -type f | LC_ALL=C sort > "$out/stage/files.txt" \
    && cmake -E tar cf "$zip" --format=zip --mtime="$stamp" --files-from="$out/stage/files.txt")
rm -f "$out/stage/files.txt"

# The installer. It installs exactly the files in the folder, and its
# uninstaller removes exactly those (nsis-files.nsh, written here).
lists=$out/stage/nsis-files.nsh
{
    echo '!macro TELMIRA_INSTALL_FILES'
    echo '  SetOutPath "$INSTDIR"'
    (cd "$stage" && find . -type d ! -name . | LC_ALL=C sort) | while read -r dir; do
        echo "  CreateDirectory \"\$INSTDIR\\${dir#./}\""
    done
    (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r file; do
        rel=${file#./}
        echo "  File \"/oname=\$INSTDIR\\${rel//\//\\}\" \"$stage/$rel\""
    done
    echo '!macroend'
    echo '!macro TELMIRA_UNINSTALL_FILES'
    (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r file; do
        rel=${file#./}
        echo "  Delete \"\$INSTDIR\\${rel//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
        rel=${dir#./}
        echo "  RMDir \"\$INSTDIR\\${rel//\//\\}\""
    done
    echo '!macroend'
} > "$lists"

setup=$out/$name-setup.exe
rm -f "$setup"
makensis -V2 -NOCD -INPUTCHARSET UTF8 \
    -DVERSION="$version" \
    -DVERSION4="$(sed -n 's/^[^0-9]*\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1.\2.\3.\4/p' \
                  "$build/resources/telmira.rc" | head -n 1)" \
    -DFILES="$lists" \
    -DICON="$root/app/resources/telmira.ico" \
    -DOUTFILE="$setup" \
    "$root/tools/windows/installer.nsi"

echo "$(basename "$zip"): $(stat -c %s "$zip") bytes, $(find "$stage" -type f | wc -l) files"
echo "$(basename "$setup"): $(stat -c %s "$setup") bytes"
