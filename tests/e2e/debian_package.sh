#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with cpack and checks it as dpkg sees it: its files (dpkg-deb -c), its
# control fields and declared dependencies (dpkg-deb -f), the library's shlibs, stripped programs, and
# that the packaged tavik runs.
# usage: debian_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d /tmp/tavik-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB failed"
}
arch=$(dpkg --print-architecture)
deb=$work/out/tavik_1.0_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/out")"

field() {
  dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = tavik ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = hamradio ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Under pipefail a reader that stops early (head, grep -q) fails the pipeline by its writer's SIGPIPE, so
# outputs are read whole and the greps here read all their input.
description=$(field Description)
[[ ${description%%$'\n'*} == *'Tavik HF transceiver'* ]] || fail "Description: $description"

# What the programs need at run time, found by dpkg-shlibdeps from the libraries they link, and
# nothing of the build, the tests or the demo.
depends=$(field Depends)
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6charts6 \
  libqt6printsupport6 libpulse0 libsndfile1; do
  echo "$names" | grep -xF "$needed" >/dev/null || fail "Depends lacks $needed: $depends"
done
unwanted=(-dev pulseaudio-utils xvfb xdotool imagemagick googletest libgtest libbenchmark libfftw3)
# Programs built with the sanitizers (SANITIZED set) need their run time; any other build's must not.
[ -n "${SANITIZED:-}" ] || unwanted+=(libasan libubsan)
for name in "${unwanted[@]}"; do
  ! echo "$names" | grep -F -- "$name" >/dev/null || fail "Depends names $name: $depends"
done
[ "$(field Recommends)" = "pulseaudio | pipewire-pulse" ] || fail "Recommends: $(field Recommends)"

# The files, owned by root, under /usr.
dpkg-deb -c "$deb" >"$work/contents"
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents" || fail "files not owned by root"
awk '{ print $6 }' "$work/contents" | grep -v '/$' | grep -v '^\./usr/share/tavik/tavik-help/' | sort >"$work/have"
{
  printf '%s\n' ./usr/bin/tavik ./usr/bin/tavik-radiosim ./usr/bin/tavik-tone ./usr/include/FFT.h \
    ./usr/lib/libFFT.so ./usr/lib/libFFT.so.1 ./usr/lib/libFFT.so.1.0.0 ./usr/lib/pkgconfig/FFT.pc \
    ./usr/lib/cmake/FFT/FFTConfig.cmake ./usr/lib/cmake/FFT/FFTConfigVersion.cmake \
    ./usr/lib/cmake/FFT/FFTTargets.cmake \
    ./usr/share/applications/org.tavik.Tavik.desktop ./usr/share/metainfo/org.tavik.Tavik.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/tavik.svg \
    ./usr/share/man/man1/tavik.1.gz ./usr/share/man/man1/tavik-radiosim.1.gz
  for size in 16 22 24 32 48 64 128 256; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/tavik.png"
  done
  [ -e "$source/data/intro.wav" ] && echo ./usr/share/tavik/intro.wav
  grep -o '\./usr/lib/cmake/FFT/FFTTargets-[a-z]*\.cmake' "$work/contents"
} | sort >"$work/want"
diff "$work/want" "$work/have" >&2 || fail "the package holds other files than expected"
(cd "$source/data" && find tavik-help -type f | sed 's|^|./usr/share/tavik/|' | sort) >"$work/help-want"
awk '{ print $6 }' "$work/contents" | grep '^\./usr/share/tavik/tavik-help/.' | grep -v '/$' | sort >"$work/help-have"
diff "$work/help-want" "$work/help-have" >&2 || fail "the package's help differs from the source's"

# The library is announced to dpkg and to the loader.
dpkg-deb --ctrl-tarfile "$deb" | tar -x -C "$work" ./shlibs ./postinst ./postrm 2>/dev/null \
  || fail "no shlibs, postinst or postrm"
grep -qx 'libFFT 1 tavik (>= 1.0)' "$work/shlibs" || fail "shlibs: $(cat "$work/shlibs")"
grep -q 'ldconfig' "$work/postinst" || fail "postinst runs no ldconfig"
grep -q 'ldconfig' "$work/postrm" || fail "postrm runs no ldconfig"

# The programs are stripped, and the packaged tavik runs.
dpkg-deb -x "$deb" "$work/root"
for program in tavik tavik-radiosim tavik-tone; do
  ! readelf -S "$work/root/usr/bin/$program" | grep '\.debug_info' >/dev/null || fail "$program is not stripped"
done
[ "$("$work/root/usr/bin/tavik" --version)" = "tavik (Tavik) 1.0" ] || fail "the packaged tavik --version"
echo "$(basename "$deb"): $(wc -l <"$work/have") files besides the help; Depends: $depends"
