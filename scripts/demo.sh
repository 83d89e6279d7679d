#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated controller line with COM1 mapped to it
# and opens the program. Type 1 in the port window.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}

# A copy of the program running from the build folder holds an flock on the folder for as long as
# it runs. Another demo would point COM1 at a line of its own, have its program refused, and take
# that line and the link with it when it ends, under the running copy. So the demo leaves such a
# folder alone. Taking the lock to look would refuse a copy starting at that very moment: the
# kernel's table of locks is read first, which takes nothing, and only a lock there on a file with
# the folder's inode number (on any file system, since the table's device numbers do not always
# match stat's) is checked by trying the folder, without waiting.
copy_running_from() {
  local dir=$1 inode status=0
  inode=$(stat -c %i "$dir" 2>/dev/null) || return 1
  grep -Eq "^[0-9]+: +FLOCK +ADVISORY +WRITE +[0-9]+ +[0-9a-f]+:[0-9a-f]+:$inode " /proc/locks || return 1
  flock -n -E 75 "$dir" true || status=$?
  [ "$status" -eq 75 ]
}
refuse_if_copy_running() {
  if copy_running_from "$build"; then
    echo "ZELK_GUI is already running from the folder $build." >&2
    echo "The demo ends here and leaves that copy, its simulated line and ZELK_GUI.ini as they are." >&2
    exit 3
  fi
}

refuse_if_copy_running
"$top/scripts/install-deps.sh"
# Only what the demo runs: the tests and benchmarks are test.sh's and bench.sh's to build.
BUILD_DIR=$build "$top/scripts/build.sh" zelk_gui zelk_controller_sim
# A copy may have started while this one built.
refuse_if_copy_running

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
