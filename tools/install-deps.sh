#!/usr/bin/env bash
# Installs the Debian packages the tool needs to build, run, test and
# package, when any of them is missing, plus any package named on the
# command line. Needs nothing when all are there; otherwise root, or a user
# who may use sudo.
#   tools/install-deps.sh [--fuzz] [--windows] [EXTRA_PACKAGE...]
#   --fuzz     also clang 14 with its libFuzzer runtime and symbolizer (fuzz/run.sh)
#   --windows  also the Windows cross build, its packages and its tests under
#              Wine (tools/windows/build.sh, tools/windows/test.sh)
set -euo pipefail

extra=()
fuzz=no
windows=no
for arg in "$@"; do
    case $arg in
        --fuzz) fuzz=yes ;;
        --windows) windows=yes ;;
        *) extra+=("$arg") ;;
    esac
done
# poppler-utils: the tests read the settings sheet's PDF back (pdftotext,
# pdfinfo, pdffonts) to check its text, its pages and its fonts.
packages=(cmake g++ make qt6-base-dev qt6-serialport-dev libgl-dev fonts-dejavu-core dpkg-dev file
          poppler-utils "${extra[@]}")
if [ "$fuzz" = yes ]; then
    packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi
if [ "$windows" = yes ]; then
    # MinGW-w64 with the posix thread model (Qt needs it), the host's Qt tools
    # (moc, rcc) for the cross build, NSIS for the installer, zstd for the
    # prebuilt Qt; Wine with the X libraries and fonts its windows use, Xvfb
    # and its window lister, and socat (a null-modem cable between two
    # pseudo-terminals) for the tests.
    packages+=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools ninja-build nsis zstd
               wine64 libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2
               libxrender1 libxxf86vm1 fonts-wine xvfb x11-utils socat)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null; then
        echo "These packages are missing: ${missing[*]}" >&2
        echo "Install them as root (apt-get install ${missing[*]}), or install sudo, then run this again." >&2
        exit 1
    fi
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
