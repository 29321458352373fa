#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary DESTDIR and checks what landed there: the tree, the desktop entry
# and the AppStream metainfo as their validators see them, the icons' sizes, the man pages, and programs
# built against the installed FFT library through pkg-config and through its CMake package.
# usage: install_tree.sh BUILD_DIR SOURCE_DIR
# The programs are compiled and linked with $CFLAGS: a sanitized build's libFFT.so needs the sanitizers'
# run time loaded first, so its tests give the sanitizers' flags.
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

# The tree, help pages aside (they are compared with the source below). intro.wav comes with the
# voice messages; it is installed when the source has it.
expected=(
  bin/tavik bin/tavik-radiosim bin/tavik-tone
  include/FFT.h
  lib/libFFT.so lib/libFFT.so.1 lib/libFFT.so.1.0.0
  lib/pkgconfig/FFT.pc
  lib/cmake/FFT/FFTConfig.cmake lib/cmake/FFT/FFTConfigVersion.cmake lib/cmake/FFT/FFTTargets.cmake
  "lib/cmake/FFT/FFTTargets-*.cmake"
  share/applications/org.tavik.Tavik.desktop
  share/metainfo/org.tavik.Tavik.metainfo.xml
  share/icons/hicolor/scalable/apps/tavik.svg
  share/man/man1/tavik.1.gz share/man/man1/tavik-radiosim.1.gz
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/tavik.png")
done
[ -e "$source/data/intro.wav" ] && expected+=(share/tavik/intro.wav)
(cd "$top" && find . \( -type f -o -type l \) -not -path './share/tavik/tavik-help/*' | sed 's|^\./||' | sort) >"$work/have"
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

# The library: its soname and the links a linker and the loader follow.
[ "$(readlink "$top/lib/libFFT.so")" = libFFT.so.1 ] || fail "libFFT.so does not link to libFFT.so.1"
[ "$(readlink "$top/lib/libFFT.so.1")" = libFFT.so.1.0.0 ] || fail "libFFT.so.1 does not link to libFFT.so.1.0.0"
objdump -p "$top/lib/libFFT.so.1.0.0" | grep 'SONAME *libFFT.so.1$' >/dev/null || fail "libFFT has no soname libFFT.so.1"

desktop-file-validate "$top/share/applications/org.tavik.Tavik.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tavik --launcher' "$top/share/applications/org.tavik.Tavik.desktop" || fail "the entry does not start tavik --launcher"
grep -qx 'Categories=Network;HamRadio;' "$top/share/applications/org.tavik.Tavik.desktop" || fail "the entry's categories"
appstreamcli validate --no-net "$top/share/metainfo/org.tavik.Tavik.metainfo.xml" || fail "appstreamcli validate"

for size in "${sizes[@]}"; do
  [ "$(identify -format '%wx%h' "$top/share/icons/hicolor/${size}x${size}/apps/tavik.png")" = "${size}x${size}" ] \
    || fail "the ${size}x${size} icon has another size"
done

for page in tavik tavik-radiosim; do
  warnings=$(zcat "$top/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
  zcat "$top/share/man/man1/$page.1.gz" | groff -man -Tutf8 -P-cbou 2>/dev/null | grep "^NAME" >/dev/null || fail "man page $page has no NAME"
done

# The installed programs run from where they lie.
[ "$("$top/bin/tavik" --version)" = "tavik (Tavik) 1.0" ] || fail "the installed tavik --version"

# A C program through pkg-config, and the same through the CMake package.
export PKG_CONFIG_PATH=$top/lib/pkgconfig
[ "$(pkg-config --modversion FFT)" = 1.0 ] || fail "pkg-config knows no FFT 1.0"
# shellcheck disable=SC2046,SC2086
cc ${CFLAGS:-} -o "$work/realft-pc" "$source/tests/e2e/fft-consumer/realft.c" $(pkg-config --cflags --libs FFT) \
  || fail "the C program did not build through pkg-config"
want=$'1 1 1 0\n2 0 0 0'
[ "$(LD_LIBRARY_PATH=$top/lib "$work/realft-pc")" = "$want" ] || fail "REALFT through pkg-config gave: $(LD_LIBRARY_PATH=$top/lib "$work/realft-pc")"
cmake -S "$source/tests/e2e/fft-consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$top" -DCMAKE_C_FLAGS="${CFLAGS:-}" >"$work/consumer.log" 2>&1 \
  && cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 || { cat "$work/consumer.log" >&2; fail "the CMake package"; }
[ "$(LD_LIBRARY_PATH=$top/lib "$work/consumer/realft")" = "$want" ] || fail "REALFT through the CMake package"
echo "installed into $root$prefix: $(wc -l <"$work/have") files besides the help, all checked"
