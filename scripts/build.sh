#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): the targets named, or everything.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $# -gt 0 ]; then
  cmake --build "$build" --parallel --target "$@"
else
  cmake --build "$build" --parallel
fi
