#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated controller line with COM1 mapped to it
# and opens the program. Type 1 in the port window.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}

# Two demos started together would both find no copy running; each would point COM1 at a line of
# its own, and the one whose program is refused would take the other's line and link with it when
# it ends. So a demo first takes a lock of its own on a file in the build folder, without waiting: a
# second demo ends at once, even while the first one still installs or builds. The lock is held
# until the demo has ended and cleaned up, not handed over when its program takes the folder's lock,
# a moment the demo cannot see: held to the end, it leaves no gap in which both locks are free. The
# long-lived children do not inherit it ({demo_lock}>&-): a simulator or program left behind by a
# killed demo must not refuse every later demo, and such a program's own lock stands for it.
mkdir -p "$build"
demo_lock_file=$build/.demo.lock
if [ -L "$demo_lock_file" ] || { [ -e "$demo_lock_file" ] && [ ! -f "$demo_lock_file" ]; }; then
  echo "The demo cannot lock the folder $build: $demo_lock_file is not a regular file." >&2
  echo "The demo ends here and leaves it as it is." >&2
  exit 1
fi
# Read and write, so that the file is made when missing and never emptied.
exec {demo_lock}<>"$demo_lock_file" || {
  echo "The demo cannot open its lock file $demo_lock_file; it ends here." >&2
  exit 1
}
lock_status=0
flock -n -E 75 "$demo_lock" || lock_status=$?
if [ "$lock_status" -eq 75 ]; then
  echo "ZELK_GUI is already running from the folder $build, or another demo there is starting it." >&2
  echo "The demo ends here and leaves that demo, its simulated line and ZELK_GUI.ini as they are." >&2
  exit 3
elif [ "$lock_status" -ne 0 ]; then
  echo "The demo cannot lock its lock file $demo_lock_file; it ends here." >&2
  exit 1
fi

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
"$top/scripts/install-deps.sh" {demo_lock}>&-
# Only what the demo runs: the tests and benchmarks are test.sh's and bench.sh's to build.
BUILD_DIR=$build "$top/scripts/build.sh" zelk_gui zelk_controller_sim {demo_lock}>&-
# A copy may have started while this one built.
refuse_if_copy_running

# The simulator prints its line's device once the line and the link are made, and ends with its
# reason on stderr when either fails. The demo then ends too, and stops only its own simulator,
# which removes the link only while it leads to its own line.
link="$build/ttyZELK-COM1"
sim=
stop_sim() {
  [ -n "$sim" ] || return 0
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
}
trap stop_sim EXIT
exec {sim_out}< <(exec "$build/tools/controller-sim/zelk_controller_sim" --link "$link" \
  --node-list "$build/demo-nodes.txt" {demo_lock}>&-)
sim=$!
device=
read_status=0
read -r -t 5 -u "$sim_out" device || read_status=$?
if [ -z "$device" ]; then
  if [ "$read_status" -gt 128 ]; then
    echo "the simulated controller line did not start within 5 seconds; the demo ends here" >&2
  else
    sim_status=0
    wait "$sim" || sim_status=$?
    sim=
    echo "the simulated controller line on $link did not start: zelk_controller_sim ended with exit status $sim_status; the demo ends here" >&2
  fi
  exit 1
fi
if [ "$(readlink -- "$link" || true)" != "$device" ]; then
  echo "$link does not lead to the simulated controller line $device; the demo ends here" >&2
  exit 1
fi

# The program looks up COM1 in its settings file beside the executable.
ini="$build/ZELK_GUI.ini"
if [ -f "$ini" ] && grep -q '^COM1=' "$ini"; then
  sed -i "s|^COM1=.*|COM1=$link|" "$ini"
elif [ -f "$ini" ] && grep -q '^\[Ports\]' "$ini"; then
  sed -i "/^\[Ports\]/a COM1=$link" "$ini"
else
  printf '\n[Ports]\nCOM1=%s\n' "$link" >> "$ini"
fi

"$build/zelk_gui" {demo_lock}>&- {sim_out}<&-
