#!/usr/bin/env bash
# Installs what is missing (through sudo when not root), builds, and runs
# every test headless.
#   ./test.sh              normal (release) build in build/
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --long       also the long run (ctest label "long", about 11 minutes),
#                          which is otherwise left out; CI runs it
#   ./test.sh --windows    then also the Windows build, its zip and installer,
#                          and their tests under Wine (tools/windows/build.sh and
#                          test.sh, about 6 minutes with the prebuilt Qt); CI runs it
# The options may be given together.
set -euo pipefail
cd "$(dirname "$0")"
. tools/script-user.sh

bash tools/install-deps.sh
continue_as_invoking_user bash ./test.sh "$@"

build=build
flags=()
select=(-LE long)
windows=no
for arg in "$@"; do
    case $arg in
        --sanitize)
            build=build-asan
            flags=(-DCMAKE_BUILD_TYPE=Debug -DTELMIRA_SANITIZE=ON)
            export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
            export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
            ;;
        --long) select=() ;;
        --windows) windows=yes ;;
        *) echo "unknown option $arg (--sanitize, --long, --windows)" >&2; exit 2 ;;
    esac
done
require_own_build_folder "$build"

cmake -S . -B "$build" "${flags[@]}" > /dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j2 "${select[@]}"

if [ "$windows" = yes ]; then
    bash tools/windows/build.sh
    bash tools/windows/test.sh
fi
