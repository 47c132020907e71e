#!/usr/bin/env bash
# Installs what is missing (through sudo when not root), builds, and starts
# the tool. Unless --no-sim is given, the device simulator is started beside
# it as the device on "COM16"; what the tool writes to it is kept between
# runs in ${XDG_DATA_HOME:-~/.local/share}/telmira/simulator.sbn (the sample
# template the first time), so connect, read and write can be tried at once.
set -euo pipefail
cd "$(dirname "$0")"
. tools/script-user.sh

bash tools/install-deps.sh
continue_as_invoking_user bash ./run.sh "$@"
require_own_build_folder build

# No build type: a new build folder gets the optimised (release) build.
cmake -S . -B build > /dev/null
cmake --build build -j"$(nproc)" --target telmira telmira-sim telmira-cli

if [ "${1:-}" = "--no-sim" ]; then
    exec build/telmira
fi

data=${XDG_DATA_HOME:-$HOME/.local/share}
case $data in /*) ;; *) data=$HOME/.local/share ;; esac
kept=$data/telmira/simulator.sbn
mkdir -p "$(dirname "$kept")"
start=tools/sample.sbn
[ -f "$kept" ] && start=$kept

ready=$(mktemp)
build/tools/telmira-sim --port COM16 --template "$start" --save "$kept" --print-link > "$ready" &
sim=$!
trap 'kill $sim 2> /dev/null; wait $sim 2> /dev/null; rm -f "$ready"' EXIT
for _ in $(seq 50); do
    [ -s "$ready" ] && break
    kill -0 $sim 2> /dev/null || break
    sleep 0.1
done
if [ -s "$ready" ]; then
    echo "The simulated device is on COM16; its settings are kept in $kept."
else
    echo "The simulator did not start (see above); the tool starts without it." >&2
fi
build/telmira
