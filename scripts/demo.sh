#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated controller line with COM1 mapped to it
# and opens the program. Type 1 in the port window.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh"
# Only what the demo runs: the tests and benchmarks are test.sh's and bench.sh's to build.
BUILD_DIR=$build "$top/scripts/build.sh" zelk_gui zelk_controller_sim

link="$build/ttyZELK-COM1"
"$build/tools/controller-sim/zelk_controller_sim" --link "$link" --node-list "$build/demo-nodes.txt" &
sim=$!
trap 'kill $sim 2>/dev/null || true; wait $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
[ -e "$link" ] || { echo "the simulated controller line did not start" >&2; exit 1; }

# The program looks up COM1 in its settings file beside the executable.
ini="$build/ZELK_GUI.ini"
if [ -f "$ini" ] && grep -q '^COM1=' "$ini"; then
  sed -i "s|^COM1=.*|COM1=$link|" "$ini"
elif [ -f "$ini" ] && grep -q '^\[Ports\]' "$ini"; then
  sed -i "/^\[Ports\]/a COM1=$link" "$ini"
else
  printf '\n[Ports]\nCOM1=%s\n' "$link" >> "$ini"
fi

"$build/zelk_gui"
