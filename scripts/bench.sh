#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmarks: one table of the program's figures
# against their references, with min / median / max of repeated runs. Arguments go to the benchmark
# program: [--repeats N] [--handicap-us N] [master] [trend] [site]; --handicap-us N adds N us of busy
# work to every request of the program's master, so the master rows can be seen to fail. Exit status 1
# when a target is missed.
# Every target is on a ratio to a reference run side by side in the same run, so a busy machine
# weighs on both sides; the figures themselves are only as quiet as the machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh"
BUILD_DIR=$build "$top/scripts/build.sh" >&2
exec "$build/bench/zelk_bench" "$@"
