#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real tavik started as the desktop entry starts it (tavik --launcher, from some other folder): it
# makes $XDG_CONFIG_HOME/tavik, works there (its TAVIK.CFG lands there, and a TAVIK.CFG put there is the
# one it reads), and finds its help from there: F1 in the main window opens the contents.
# usage: launcher_folder.sh TAVIK RADIOSIM MAKECONFIG   (run on an X display: scripts/own-x-display)
set -euo pipefail
tavik=$1 radiosim=$2 makeconfig=$3
work=$(mktemp -d /tmp/tavik-launcher.XXXXXX)
# shellcheck source=processes.sh
source "$(dirname "$0")/processes.sh"
cleanup() {
  stop_processes ${tavik_pid:-} ${sim_pid:-}
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  cat "$work/tavik.log" >&2 2>/dev/null || true
  exit 1
}
export XDG_CONFIG_HOME=$work/config
folder=$XDG_CONFIG_HOME/tavik
mkdir "$work/elsewhere"

# The id of the visible window titled exactly $1, waiting up to 20 s.
window() {
  local found
  for _ in $(seq 1 200); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# Answers the start-up's boxes with Return until the last of them, the sound input's ("Wave Device", or
# "ERROR" when there is none), has been answered and only the main window is left. Until then every
# window is answered, the main one too (Return does nothing there): a box about the port is titled
# "Tavik" as the main window is, and comes before it.
answer_boxes() {
  local last=0 id name
  for _ in $(seq 1 300); do
    local answered=0
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
      name=$(xdotool getwindowname "$id" 2>/dev/null || true)
      if [ -n "$name" ] && { [ "$last" -eq 0 ] || [ "$name" != Tavik ]; }; then
        case $name in "Wave Device" | ERROR) last=1 ;; esac
        xdotool windowfocus --sync "$id" key Return 2>/dev/null || true
        if [ "$name" != Tavik ]; then
          answered=1
        fi
      fi
    done
    if [ "$last" -eq 1 ] && [ "$answered" -eq 0 ] && xdotool search --onlyvisible --name '^Tavik$' >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  fail "the start-up boxes did not end"
}
end_tavik() {
  local main
  main=$(window Tavik) || fail "no main window"
  xdotool windowfocus --sync "$main" key ctrl+x
  for _ in $(seq 1 100); do kill -0 "$tavik_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$tavik_pid" 2>/dev/null && fail "Ctrl+X did not end tavik"
  wait "$tavik_pid" || fail "tavik ended with an error"
  tavik_pid=
}

# First start: no folder yet, so the defaults; whatever the default port says is answered.
(cd "$work/elsewhere" && exec "$tavik" --launcher >"$work/tavik.log" 2>&1) &
tavik_pid=$!
for _ in $(seq 1 100); do [ -d "$folder" ] && break; sleep 0.05; done
[ -d "$folder" ] || fail "--launcher did not make $folder"
answer_boxes
main=$(window Tavik) || fail "no main window"
xdotool windowfocus --sync "$main" key F1
help=$(window "Tavik Help - Contents") || fail "F1 opened no help contents"
xdotool windowfocus --sync "$help" key Escape
end_tavik
[ "$(stat -c %s "$folder/TAVIK.CFG")" -eq 5146 ] || fail "TAVIK.CFG did not land in $folder"
[ ! -e "$work/elsewhere/TAVIK.CFG" ] || fail "TAVIK.CFG landed in the folder tavik was started in"

# Second start: a TAVIK.CFG there naming the simulated radio is the one read.
mkfifo "$work/panel"
exec 3<>"$work/panel"
"$radiosim" --link "$work/radio" <&3 >"$work/radio.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 100); do [ -e "$work/radio" ] && break; sleep 0.05; done
(cd "$folder" && "$makeconfig" "$work/radio" >/dev/null)
(cd "$work/elsewhere" && exec "$tavik" --launcher >"$work/tavik.log" 2>&1) &
tavik_pid=$!
window RADIO >/dev/null || fail "the radio named in $folder/TAVIK.CFG was not found"
answer_boxes
end_tavik
echo "tavik --launcher made $folder, saved and read its TAVIK.CFG there and found its help"
