#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real tavik's remote station from the command line: the passphrase set with --web-passphrase from a
# pipe, then tavik --web PORT against the simulated radio: standard error names the URL, the station
# answers on 127.0.0.1:PORT and on no other address of this machine, and nothing of the command line is
# kept in tavik.ini.
# usage: web_remote.sh TAVIK RADIOSIM MAKECONFIG   (run on an X display: scripts/own-x-display; with PULSE_SERVER set)
set -euo pipefail
tavik=$1 radiosim=$2 makeconfig=$3
work=$(mktemp -d /tmp/tavik-web.XXXXXX)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
pids=()
# shellcheck source=processes.sh
source "$(dirname "$0")/processes.sh"
cleanup() {
  stop_processes "${pids[@]}"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in radio.log tavik.log; do
    echo "--- $log:" >&2
    cat "$work/$log" >&2 || true
  done
  exit 1
}
connects() {
  python3 -c "import socket, sys; socket.create_connection((sys.argv[1], int(sys.argv[2])), timeout=2).close()" "$1" "$port" 2>/dev/null
}

echo 'a passphrase for the test' | "$tavik" --folder "$work" --web-passphrase 2>"$work/passphrase.log" ||
  fail "--web-passphrase: $(cat "$work/passphrase.log")"
grep -q '^passphrase=' "$work/tavik.ini" || fail "no passphrase in tavik.ini"
! grep -q 'for the test' "$work/tavik.ini" "$work/passphrase.log" || fail "the passphrase shows in the clear"

mkfifo "$work/panel"
"$radiosim" --link "$work/radio" <"$work/panel" >>"$work/radio.log" 2>&1 &
pids+=($!)
exec {panel}>"$work/panel"
for _ in $(seq 1 100); do [ -e "$work/radio" ] && break; sleep 0.05; done
cd "$work"
"$makeconfig" "$work/radio"
"$tavik" --web "$port" >"$work/tavik.log" 2>&1 &
pids=("$!" "${pids[@]}")

for _ in $(seq 1 300); do
  grep -q '^Remote station at ' "$work/tavik.log" && break
  sleep 0.1
done
[ "$(grep '^Remote station at ' "$work/tavik.log")" = "Remote station at http://127.0.0.1:$port/" ] ||
  fail "standard error did not name the URL"
connects 127.0.0.1 || fail "nothing answers on 127.0.0.1:$port"
for address in $(ip -4 -o addr show | awk '{print $4}' | cut -d/ -f1 | grep -v '^127\.'); do
  ! connects "$address" || fail "the station answers on $address:$port, beyond the loopback address"
done

kill -TERM "${pids[0]}"
wait "${pids[0]}" || fail "tavik ended with an error"
pids=("${pids[@]:1}")
! grep -q '^enabled=true' <(sed -n '/^\[web\]/,/^\[/p' "$work/tavik.ini") || fail "tavik.ini kept the command line's --web"
echo "tavik --web PORT listened on 127.0.0.1 alone, named its URL, and kept nothing of it"
