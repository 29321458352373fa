#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real tavik started with --share PORT against the simulated radio, and Hamlib's rigctl (NET rigctl,
# model 2) as its client on that port of 127.0.0.1: the frequency read and set through it, and nothing of
# the command line kept in tavik.ini; then a second tavik, in a folder of its own with a radio of its
# own, asked to share on 127.0.0.1:PORT, which tells the operator why it cannot and keeps nothing of it.
# usage: share_rigctl.sh TAVIK RADIOSIM MAKECONFIG   (run on an X display: scripts/own-x-display; with PULSE_SERVER set)
set -euo pipefail
tavik=$1 radiosim=$2 makeconfig=$3
work=$(mktemp -d /tmp/tavik-share.XXXXXX)
port=$((20000 + $$ % 20000))
taviks=() radios=()
# shellcheck source=processes.sh
source "$(dirname "$0")/processes.sh"
cleanup() {
  stop_processes "${taviks[@]}" "${radios[@]}"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in radio.log tavik.log second/tavik.log; do
    echo "--- $log:" >&2
    cat "$work/$log" >&2 || true
  done
  exit 1
}

# In `folder`: a simulated radio, its front panel written through the descriptor kept in `panel`, a
# TAVIK.CFG naming it, and tavik --share `where`, working there.
start_sharing() {
  local folder=$1 where=$2
  mkdir -p "$folder"
  mkfifo "$folder/panel"
  "$radiosim" --link "$folder/radio" <"$folder/panel" >>"$folder/radio.log" 2>&1 &
  radios+=($!)
  exec {panel}>"$folder/panel"
  for _ in $(seq 1 100); do [ -e "$folder/radio" ] && break; sleep 0.05; done
  cd "$folder"
  "$makeconfig" "$folder/radio"
  "$tavik" --share "$where" >"$folder/tavik.log" 2>&1 &
  taviks+=($!)
}

# Answers each of the boxes titled so (the title is the window's name) with OK once it shows, in
# whatever order they come: a box shown over another takes the keys first.
answer_boxes() {
  local remaining=("$@") left title window
  for _ in $(seq 1 300); do
    left=()
    for title in "${remaining[@]}"; do
      window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | tail -n 1 || true)
      if [ -n "$window" ]; then
        xdotool windowfocus --sync "$window" key Return 2>/dev/null || true
        sleep 0.2
        xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && left+=("$title")
      else
        left+=("$title")
      fi
    done
    remaining=("${left[@]}")
    [ ${#remaining[@]} -eq 0 ] && return 0
    sleep 0.1
  done
  fail "the boxes ${remaining[*]} were not answered"
}

rigctl_at() {
  timeout 20 rigctl -m 2 -r "127.0.0.1:$port" "$@"
}

start_sharing "$work" "$port"
first_panel=$panel
answer_boxes RADIO "Wave Device"

frequency=
for _ in $(seq 1 100); do
  frequency=$(rigctl_at f 2>/dev/null || true)
  [ "$frequency" = 14195000 ] && break
  sleep 0.1
done
[ "$frequency" = 14195000 ] || fail "rigctl read '$frequency' for the frequency"
rigctl_at F currVFO 7074000 || fail "rigctl could not set the frequency"
[ "$(rigctl_at f)" = 7074000 ] || fail "rigctl did not read back the frequency it set"
: >"$work/radio.log"
echo log >&"$first_panel"
for _ in $(seq 1 50); do grep -q 'FA00007074000;' "$work/radio.log" && break; sleep 0.1; done
grep -q 'FA00007074000;' "$work/radio.log" || fail "the radio did not get the frequency"
if grep -q '^enabled=true' "$work/tavik.ini" 2>/dev/null; then
  fail "tavik.ini kept the command line's --share"
fi

start_sharing "$work/second" "127.0.0.1:$port"
answer_boxes Share RADIO "Wave Device"
[ "$(rigctl_at f)" = 7074000 ] || fail "the first tavik stopped sharing"

for pid in "${taviks[@]}"; do
  kill -TERM "$pid"
  wait "$pid" || fail "tavik ended with an error"
done
taviks=()
if grep -q '^enabled=true' "$work/second/tavik.ini" 2>/dev/null; then
  fail "the second tavik kept a choice it could not carry out"
fi
echo "rigctl read and set the radio through tavik --share PORT; a second tavik on the port was told why not"
