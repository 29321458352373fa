#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real tavik's remote station from the command line: the passphrase set with --web-passphrase from a
# pipe, then tavik --web PORT against the simulated radio: standard error names the URL, the station
# answers on 127.0.0.1:PORT and on no other address of this machine, and nothing of the command line is
# kept in tavik.ini. Then, on an address of this machine's beyond the loopback's (when it has one), over
# TLS: standard error gives the https URL and the fingerprint of the certificate made in the folder.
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

# Returns once tavik's log names where it listens; the tavik is the first of the pids.
run_tavik() {
  : >"$work/tavik.log"
  "$tavik" --web "$1" >"$work/tavik.log" 2>&1 &
  pids=("$!" "${pids[@]}")
  for _ in $(seq 1 300); do
    grep -q '^Remote station at ' "$work/tavik.log" && return 0
    sleep 0.1
  done
  fail "tavik --web $1 did not say where it listens"
}
stop_tavik() {
  kill -TERM "${pids[0]}"
  wait "${pids[0]}" || fail "tavik ended with an error"
  pids=("${pids[@]:1}")
}

mkfifo "$work/panel"
"$radiosim" --link "$work/radio" <"$work/panel" >>"$work/radio.log" 2>&1 &
pids+=($!)
exec {panel}>"$work/panel"
for _ in $(seq 1 100); do [ -e "$work/radio" ] && break; sleep 0.05; done
(cd "$work" && "$makeconfig" "$work/radio")

# Without a passphrase it stays closed and says how to set one.
(cd "$work" && exec "$tavik" --web "$port") >"$work/tavik.log" 2>&1 &
pids=("$!" "${pids[@]}")
for _ in $(seq 1 300); do
  grep -q 'Set a passphrase first' "$work/tavik.log" && break
  sleep 0.1
done
grep -qx 'Set a passphrase first: Radio > Remote station..., or tavik --web-passphrase' "$work/tavik.log" ||
  fail "without a passphrase standard error did not say how to set one"
! connects 127.0.0.1 || fail "the station opened without a passphrase"
stop_tavik

echo 'a passphrase for the test' | "$tavik" --folder "$work" --web-passphrase 2>"$work/passphrase.log" ||
  fail "--web-passphrase: $(cat "$work/passphrase.log")"
grep -q '^passphrase=' "$work/tavik.ini" || fail "no passphrase in tavik.ini"
! grep -q 'for the test' "$work/tavik.ini" "$work/passphrase.log" || fail "the passphrase shows in the clear"

cd "$work"
run_tavik "$port"
[ "$(grep '^Remote station at ' "$work/tavik.log")" = "Remote station at http://127.0.0.1:$port/" ] ||
  fail "standard error did not name the URL"
connects 127.0.0.1 || fail "nothing answers on 127.0.0.1:$port"
for address in $(ip -4 -o addr show | awk '{print $4}' | cut -d/ -f1 | grep -v '^127\.'); do
  ! connects "$address" || fail "the station answers on $address:$port, beyond the loopback address"
done

stop_tavik
! grep -q '^enabled=true' <(sed -n '/^\[web\]/,/^\[/p' "$work/tavik.ini") || fail "tavik.ini kept the command line's --web"

away=$(ip -4 -o addr show | awk '{print $4}' | cut -d/ -f1 | grep -v '^127\.' | head -n 1 || true)
if [ -z "$away" ]; then
  echo "tavik --web PORT listened on 127.0.0.1 alone, named its URL, and kept nothing of it (no other address for TLS)"
  exit 0
fi
run_tavik "$away:$port"
fingerprint=$(openssl x509 -in "$work/tavik-web.crt" -noout -fingerprint -sha256 | cut -d= -f2)
[ "$(grep '^Remote station at ' "$work/tavik.log")" = "Remote station at https://$away:$port/ (certificate SHA-256 $fingerprint)" ] ||
  fail "over TLS standard error said: $(grep '^Remote station at ' "$work/tavik.log")"
[ "$(stat -c %a "$work/tavik-web.key")" = 600 ] || fail "the key is readable by others"
served=$(openssl s_client -connect "$away:$port" </dev/null 2>/dev/null | openssl x509 -noout -fingerprint -sha256 | cut -d= -f2)
[ "$served" = "$fingerprint" ] || fail "the certificate served ($served) is not the one named ($fingerprint)"
stop_tavik
echo "tavik --web PORT listened on 127.0.0.1 alone and kept nothing; on $away it spoke TLS with the certificate it named"
