#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/demo as a newcomer meets it on a machine without a display: it says so in one line and offers
# --screenshots; and scripts/demo --screenshots DIR, which runs the demo on a virtual display of its own,
# writes a picture of every window into DIR, none of them blank.
# usage: demo_screenshots.sh SOURCE_DIR BUILD_DIR   (the build is used as it is: no setup, no build)
set -euo pipefail
top=$1
export TAVIK_BUILD=$2 TAVIK_DEMO_BUILT=1
out=$(mktemp -d /tmp/tavik-e2e.XXXXXX)
trap 'rm -rf "$out"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# An X display number with no server behind it.
absent=4242
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done

# No display: none named, or one that does not answer, for Qt's default platform or the one asked for.
while IFS='|' read -r display wayland platform; do
  case_name="DISPLAY='$display' WAYLAND_DISPLAY='$wayland' QT_QPA_PLATFORM='$platform'"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${display:+DISPLAY=$display} \
    ${wayland:+WAYLAND_DISPLAY=$wayland} ${platform:+QT_QPA_PLATFORM=$platform} \
    "$top/scripts/demo" >"$out/said" 2>&1 </dev/null || status=$?
  [ "$status" -ne 0 ] || fail "$case_name: the demo went on without a display"
  [ "$(wc -l <"$out/said")" -eq 1 ] || fail "$case_name: not one line: $(cat "$out/said")"
  grep -q -- "scripts/demo --screenshots DIR" "$out/said" || fail "$case_name: --screenshots not offered: $(cat "$out/said")"
done <<CASES
||
:$absent||
:$absent||xcb
|tavik-absent-wayland|wayland
|tavik-absent-wayland|
CASES

# The pictures: every window the demo opens, and the screen with the main window and the panels.
expected=(screen main vfo-a vfo-b filters meter rit-xit mode rx-tx memory memory-list comm about
  wave-parameters recorder voice-message voice mixer help spectrum-display waterfall band-scope)
"$top/scripts/demo" --screenshots "$out/pictures" >"$out/log" 2>&1 </dev/null ||
  fail "scripts/demo --screenshots failed: $(cat "$out/log")"
for name in "${expected[@]}"; do
  picture=$out/pictures/$name.png
  [ -s "$picture" ] || fail "no $name.png: $(cat "$out/log")"
  read -r format width height colours < <(identify -format '%m %w %h %k\n' "$picture") ||
    fail "$name.png is no picture"
  [ "$format" = PNG ] || fail "$name.png is $format, not PNG"
  [ "$width" -ge 100 ] || fail "$name.png is only $width px wide"
  [ "$height" -ge 30 ] || fail "$name.png is only $height px high"
  # A window that painted nothing, or black where a window should be, is one colour or a few.
  [ "$colours" -gt 8 ] || fail "$name.png is blank: $colours colours"
done
echo "no display told in one line; ${#expected[@]} pictures written, none blank"
