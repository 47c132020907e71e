#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each one for SECONDS,
# starting from its seed corpus in fuzz/corpus/.
#   fuzz/run.sh [SECONDS] [TARGET...]    targets: decode link template build settings_json (default: all), 60 s each
# A crash, a sanitizer report, a leak or a failed check stops that target:
# the input that caused it is printed (base64) with the command that replays
# it, and kept in build-fuzz/artifacts/. The script then exits with 1.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(decode link template build settings_json)

bash tools/install-deps.sh --fuzz

build=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTELMIRA_FUZZ=ON -DTELMIRA_TESTS=OFF > /dev/null
cmake --build "$build" -j"$(nproc)" --target telmira-fuzzers

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
llvm_bin=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$llvm_bin" ] && export ASAN_SYMBOLIZER_PATH="$llvm_bin"

# Inputs larger than an image reach the template load's end-of-file cases
# and the longest texts and scripts.
max_len() {
    case "$1" in
        decode) echo 4096 ;;
        template) echo 6000 ;;
        *) echo 16384 ;;
    esac
}

failed=()
for target in "${targets[@]}"; do
    program="$build/fuzz/telmira-fuzz-$target"
    [ -x "$program" ] || { echo "no fuzz target \"$target\""; exit 2; }
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    # Only this run's reproducers are kept (and printed).
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    # What the runs found so far stays in build-fuzz/corpus/; the seeds in
    # the tree are never written to.
    seeds=(fuzz/corpus/"$target"/*)
    case "$target" in decode | template) seeds+=(tools/sample.sbn) ;; esac
    for seed in "${seeds[@]}"; do
        [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
    done

    echo "== fuzzing $target for $seconds s"
    if "$program" -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"; then
        continue
    fi
    failed+=("$target")
    for input in "$artifacts"/*; do
        [ -f "$input" ] || continue
        echo "== reproducer for $target: $input ($(stat -c %s "$input") bytes), base64:"
        base64 -w 76 "$input"
        echo "== replay: $program $input"
        echo "==   (from the base64 above: base64 -d > input && $program input)"
    done
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found a fault in: ${failed[*]}"
    exit 1
fi
echo "fuzzing: ${#targets[@]} targets, $seconds s each, no finding"
