#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12.
set -euo pipefail
# fonts-liberation: the windows ask for Arial; Liberation Sans has its metrics, so captions fit as laid out.
packages=(qt6-base-dev libqt6sql6-sqlite libmodbus-dev cmake ninja-build g++ pkg-config fonts-liberation)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
