#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real tavik's command line without a display: --help and --version in the GNU manner on standard
# output, what is wrong on standard error with status 2, and a folder that cannot be worked in.
# usage: command_line.sh TAVIK
set -euo pipefail
tavik=$1
work=$(mktemp -d /tmp/tavik-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# No display: the answers come before Qt would look for one.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

run() {
  set +e
  "$tavik" "$@" >"$work/out" 2>"$work/err"
  status=$?
  set -e
}

run --help
[ "$status" -eq 0 ] || fail "--help ended with $status"
[ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"
cat >"$work/help" <<'TEXT'
Usage: tavik [OPTION]...
Control a Tavik HF transceiver over its serial CAT line, and show the radio's audio
as a spectrum and a waterfall.

      --folder=DIR            work in DIR: Tavik reads and writes its TAVIK.CFG there
      --launcher              work in $XDG_CONFIG_HOME/tavik (~/.config/tavik), made when missing
      --trace=FILE            write every exchange on the serial line to FILE, for a bug report
      --share=[ADDRESS:]PORT  share the radio as rigctld does: on PORT of 127.0.0.1, or on ADDRESS:PORT
      --web=[ADDRESS:]PORT    open the remote station to browsers: on PORT of 127.0.0.1, or on ADDRESS:PORT
      --web-passphrase        read the remote station's passphrase from standard input, keep its hash and exit
  -h, --help                  display this help and exit
      --version               output version information and exit

Without --folder or --launcher Tavik works in the folder it was started in. The desktop
menu's entry starts it with --launcher.
Help on the windows: the Help menu, or F1 in any window.
TEXT
diff "$work/help" "$work/out" >&2 || fail "--help printed another text"

run --version
[ "$status" -eq 0 ] || fail "--version ended with $status"
cat >"$work/version" <<'TEXT'
tavik (Tavik) 1.0
Copyright (C) 2026-2027 The Tavik developers
License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.
The FFT routines: GNU LGPL version 2.1 or later <https://gnu.org/licenses/old-licenses/lgpl-2.1.html>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
TEXT
diff "$work/version" "$work/out" >&2 || fail "--version printed another text"

run --frequency 7074000
[ "$status" -eq 2 ] || fail "an unknown option ended with $status"
[ ! -s "$work/out" ] || fail "an unknown option wrote to standard output"
[ "$(head -n 1 "$work/err")" = "tavik: Unknown option 'frequency'." ] || fail "unknown option: $(cat "$work/err")"
[ "$(tail -n 1 "$work/err")" = "Try 'tavik --help' for more information." ] || fail "no hint at --help"

# A bare number is a port, never an address: 0 is no port to listen on.
run --share 0
[ "$status" -eq 2 ] || fail "--share 0 ended with $status"
[ "$(head -n 1 "$work/err")" = "tavik: --share: '0' is not a TCP port (1 to 65535)" ] || fail "--share 0: $(cat "$work/err")"

run --folder "$work/absent"
[ "$status" -eq 1 ] || fail "a missing folder ended with $status"
[ "$(cat "$work/err")" = "tavik: cannot work in $work/absent: no such folder" ] || fail "missing folder: $(cat "$work/err")"
[ ! -e "$work/absent" ] || fail "--folder made the folder"
echo "tavik --help, --version and the errors as expected"
