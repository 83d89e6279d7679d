#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds the master's test and the
# simulated line with AddressSanitizer and UndefinedBehaviorSanitizer in a second folder and runs it
# there, where any report fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh"
BUILD_DIR=$build "$top/scripts/build.sh"
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 180)

# Only what the master's test links: the platform, the simulated line and the line's fixtures.
sanitized=${build%/}-sanitize
cmake -S "$top" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_SANITIZE=ON
cmake --build "$sanitized" --parallel --target tst_platform_modbusmaster
cd "$sanitized"
ctest --output-on-failure --no-tests=error --timeout 180 -R '^platform\.modbusmaster$'
