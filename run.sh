#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool. Unless --no-sim is
# given, the device simulator is started beside it as the device on "COM16",
# loaded with the sample template, so connect, read and write can be tried
# at once.
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target telmira telmira-sim telmira-cli

if [ "${1:-}" = "--no-sim" ]; then
    exec build/telmira
fi

build/tools/telmira-sim --port COM16 --template tools/sample.sbn &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null' EXIT
build/telmira
