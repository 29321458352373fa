#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real tavik binary as an operator starts it: in a folder whose TAVIK.CFG names the simulated radio's
# pty, on an X display (scripts/own-x-display), with a serial trace. It must greet the radio, name the sound input, poll
# the radio's status about once a second, and on Ctrl+X save its configuration and end; its trace must
# hold every command the radio received, in order.
# usage: start_poll_exit.sh TAVIK RADIOSIM MAKECONFIG   (run on an X display: scripts/own-x-display; with PULSE_SERVER set)
set -euo pipefail
tavik=$1 radiosim=$2 makeconfig=$3
work=$(mktemp -d /tmp/tavik-e2e.XXXXXX)
# shellcheck source=processes.sh
source "$(dirname "$0")/processes.sh"
cleanup() {
  stop_processes ${tavik_pid:-} ${sim_pid:-}
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- radio log:" >&2
  cat "$work/radio.log" >&2 || true
  echo "--- tavik output:" >&2
  cat "$work/tavik.log" >&2 || true
  exit 1
}

mkfifo "$work/panel"
exec 3<>"$work/panel"
"$radiosim" --link "$work/radio" <&3 >>"$work/radio.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 100); do [ -e "$work/radio" ] && break; sleep 0.05; done
cd "$work"
"$makeconfig" "$work/radio"

"$tavik" --trace cat-trace.txt >"$work/tavik.log" 2>&1 &
tavik_pid=$!

# Answers a box with OK once it shows; the box's title is its window name.
answer_box() {
  local window
  for _ in $(seq 1 200); do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      xdotool windowfocus --sync "$window" key Return 2>/dev/null || true
      sleep 0.2
      xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    fi
    sleep 0.1
  done
  fail "no box titled '$1' was answered"
}
answer_box RADIO
answer_box "Wave Device"

# The radio's log of commands, as the simulator prints it now, into radio-now. A marker (a command it
# does not know) follows the request; its error line comes after the whole log, so a log printed late
# never lands in the next one. The radio writes in append mode, so emptying its output starts afresh.
marks=0
radio_log() {
  marks=$((marks + 1))
  local mark="unknown command 'mark-$marks'"
  : >"$work/radio.log"
  printf 'log\nmark-%d\n' "$marks" >&3
  for _ in $(seq 1 400); do
    grep -qF "$mark" "$work/radio.log" && break
    sleep 0.05
  done
  grep -qF "$mark" "$work/radio.log" || fail "the radio did not print its log"
  grep -vF "$mark" "$work/radio.log" >"$work/radio-now" || true
}

# The status poll goes on about once a second; wait (generously) for the first few.
polls=0
for _ in $(seq 1 60); do
  sleep 0.5
  radio_log
  polls=$(grep -c 'IF;' "$work/radio-now" || true)
  [ "$polls" -ge 3 ] && break
done
grep -q 'ID;' "$work/radio-now" || fail "the radio was not identified"
grep -q 'SL;' "$work/radio-now" || fail "the slope tune was not read"
[ "$polls" -ge 3 ] || fail "the status was polled only $polls times"

main=$(xdotool search --onlyvisible --name '^Tavik$' | head -n 1 || true)
[ -n "$main" ] || fail "no main window"
xdotool windowfocus --sync "$main" key ctrl+x || fail "the main window took no keys" 
for _ in $(seq 1 100); do kill -0 "$tavik_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$tavik_pid" 2>/dev/null && fail "Ctrl+X did not end the program"
wait "$tavik_pid" || fail "the program ended with an error"
tavik_pid=
[ "$(stat -c %s "$work/TAVIK.CFG")" -eq 5146 ] || fail "TAVIK.CFG was not saved"

# The trace's sent lines are the radio's log, once the radio has taken in the last of them.
sed -n 's/^[0-9]*\.[0-9]\{6\} > //p' "$work/cat-trace.txt" >"$work/trace-sent"
for _ in $(seq 1 50); do
  radio_log
  cut -d' ' -f2- "$work/radio-now" >"$work/radio-commands"
  cmp -s "$work/trace-sent" "$work/radio-commands" && break
  sleep 0.1
done
diff "$work/radio-commands" "$work/trace-sent" >&2 || fail "the trace's commands are not the radio's log"
grep -qx '[0-9]*\.[0-9]\{6\} < ID009;' "$work/cat-trace.txt" || fail "the trace lacks the radio's identification"
LC_ALL=C sort -s -n -k1,1 -c "$work/cat-trace.txt" || fail "the trace's times go back"
echo "tavik started, polled the radio $polls times, saved its configuration and traced $(wc -l <"$work/trace-sent") commands"
