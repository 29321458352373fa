#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary DESTDIR and checks what landed there: the tree, the desktop entry
# and the AppStream metainfo as their validators see them, the icons' sizes, the man pages, and programs
# built against the installed FFT library through pkg-config and through its CMake package.
# usage: install_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d /tmp/tavik-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=/usr/local
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "the install failed"; }
top=$root$prefix

# The tree, help pages and the remote station's page aside (they are compared with the source below). intro.wav comes with the
# voice messages; it is installed when the source has it.
lib=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
expected=(
  bin/tavik bin/tavik-radiosim bin/tavik-tone
  include/tavik/FFT.h
  "$lib/libFFT.so" "$lib/libFFT.so.1" "$lib/libFFT.so.1.0.0"
  "$lib/pkgconfig/FFT.pc"
  "$lib/cmake/FFT/FFTConfig.cmake" "$lib/cmake/FFT/FFTConfigVersion.cmake" "$lib/cmake/FFT/FFTTargets.cmake"
  "$lib/cmake/FFT/FFTTargets-*.cmake"
  share/applications/org.tavik.tavik.desktop
  share/metainfo/org.tavik.tavik.metainfo.xml
  share/icons/hicolor/scalable/apps/tavik.svg
  share/man/man1/tavik.1.gz share/man/man1/tavik-radiosim.1.gz share/man/man1/tavik-tone.1.gz
)
for package in tavik libfft1 libfft-dev; do
  expected+=("share/doc/$package/copyright" "share/doc/$package/changelog.gz")
done
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/tavik.png")
done
[ -e "$source/data/intro.wav" ] && expected+=(share/tavik/intro.wav)
(cd "$top" && find . \( -type f -o -type l \) -not -path './share/tavik/tavik-help/*' -not -path './share/tavik/tavik-web/*' | sed 's|^\./||' | sort) >"$work/have"
printf '%s\n' "${expected[@]}" | sort >"$work/want"
while read -r pattern; do
  # shellcheck disable=SC2053
  grep -qx -- "$(printf '%s' "$pattern" | sed 's/\*/.*/')" "$work/have" || fail "not installed: $pattern"
done <"$work/want"
[ "$(wc -l <"$work/have")" -eq "$(wc -l <"$work/want")" ] || {
  diff "$work/want" "$work/have" >&2 || true
  fail "the installed tree has other files than expected"
}
diff -r "$source/data/tavik-help" "$top/share/tavik/tavik-help" >&2 || fail "the installed help differs from the source's"
diff -r "$source/data/tavik-web" "$top/share/tavik/tavik-web" >&2 || fail "the installed page differs from the source's"

# The library: its soname and the links a linker and the loader follow.
[ "$(readlink "$top/$lib/libFFT.so")" = libFFT.so.1 ] || fail "libFFT.so does not link to libFFT.so.1"
[ "$(readlink "$top/$lib/libFFT.so.1")" = libFFT.so.1.0.0 ] || fail "libFFT.so.1 does not link to libFFT.so.1.0.0"
objdump -p "$top/$lib/libFFT.so.1.0.0" | grep 'SONAME *libFFT.so.1$' >/dev/null || fail "libFFT has no soname libFFT.so.1"

entry=$top/share/applications/org.tavik.tavik.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=tavik --launcher' "$entry" || fail "the entry does not start tavik --launcher"
grep -qx 'Categories=Network;HamRadio;' "$entry" || fail "the entry's categories"

# The metainfo as a store sees it: not a remark from the validator, even a pedantic one, and a picture
# in docs/images for every screenshot it names.
metainfo=$top/share/metainfo/org.tavik.tavik.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream" 2>&1 || { cat "$work/appstream" >&2; fail "appstreamcli validate"; }
! grep -E '^[EWIP]: ' "$work/appstream" >&2 || fail "appstreamcli validate --pedantic has remarks"
screenshots=$(grep -o '<image[^>]*>[^<]*</image>' "$metainfo" | sed 's|</image>||; s|.*/||')
[ -n "$screenshots" ] || fail "the metainfo names no screenshots"
for picture in $screenshots; do
  [ -f "$source/docs/images/$picture" ] || fail "the metainfo's screenshot $picture is not in docs/images"
done
grep -q '<release version="1.0"' "$metainfo" || fail "the metainfo has no release 1.0"

for size in "${sizes[@]}"; do
  [ "$(identify -format '%wx%h' "$top/share/icons/hicolor/${size}x${size}/apps/tavik.png")" = "${size}x${size}" ] \
    || fail "the ${size}x${size} icon has another size"
done

for page in tavik tavik-radiosim tavik-tone; do
  warnings=$(zcat "$top/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
  zcat "$top/share/man/man1/$page.1.gz" | groff -man -Tutf8 -P-cbou 2>/dev/null | grep "^NAME" >/dev/null || fail "man page $page has no NAME"
done

# The installed programs run from where they lie.
[ "$("$top/bin/tavik" --version | sed -n 1p)" = "tavik (Tavik) 1.0" ] || fail "the installed tavik --version"

"$source/tests/e2e/fft_consumer.sh" "$top" "$work"
echo "installed into $root$prefix: $(wc -l <"$work/have") files besides the help, all checked"
