#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12.
set -euo pipefail
# fonts-liberation: the windows ask for Arial; Liberation Sans has its metrics, so captions fit as laid out.
# locales: the number tests run under a locale that writes a decimal comma, which the program must ignore.
# xvfb: a screen of its own for the test of a second copy's box, which must stay above the first copy's windows.
# libxcb1-dev: the program sends a raise to the X server at once; that test reads the server's window order.
packages=(qt6-base-dev libqt6sql6-sqlite libmodbus-dev libxcb1-dev cmake ninja-build g++ pkg-config fonts-liberation locales xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
fi
# The decimal-comma locale: enabled in /etc/locale.gen, so that a later locale-gen keeps it, then generated.
if ! locale -a 2>/dev/null | grep -qixE 'de_DE\.utf-?8'; then
  if grep -qE '^#[[:space:]]*de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${as_root[@]}" sed -i -E 's/^#[[:space:]]*(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  elif ! grep -qE '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${as_root[@]}" locale-gen
fi
