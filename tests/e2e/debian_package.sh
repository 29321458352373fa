#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the three Debian packages with cpack and checks them as dpkg and lintian see them: their files
# (dpkg-deb -c), control fields and declared dependencies (dpkg-deb -f), the library's shlibs, symbols
# and ldconfig trigger, lintian without an error or a warning, stripped programs, that the packaged tavik
# runs and that every Qt plugin it loads comes from a package it depends on, and a C program built
# against libfft-dev and libfft1 alone.
# usage: debian_package.sh BUILD_DIR SOURCE_DIR
# With SANITIZED set (the sanitized build) the programs depend on the sanitizers' run time, and lintian
# is not run: those packages are never shipped, and the plain build's are the ones it judges.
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
lib=./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
packages=(tavik libfft1 libfft-dev)
for package in "${packages[@]}"; do
  [ -f "$work/out/${package}_1.0_$arch.deb" ] || fail "no ${package}_1.0_$arch.deb: $(ls "$work/out")"
done
[ "$(find "$work/out" -maxdepth 1 -name '*.deb' | wc -l)" -eq ${#packages[@]} ] \
  || fail "cpack made other packages too: $(ls "$work/out")"

field() {
  dpkg-deb -f "$work/out/${1}_1.0_$arch.deb" "$2"
}
# A field's package names, one a line, without versions.
names() {
  field "$1" "$2" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | sed '/^$/d'
}
declare -A section=([tavik]=hamradio [libfft1]=libs [libfft-dev]=libdevel)
declare -A summary=([tavik]='Tavik HF transceiver' [libfft1]='Fourier transforms' [libfft-dev]='development files')
for package in "${packages[@]}"; do
  [ "$(field "$package" Package)" = "$package" ] || fail "$package: Package: $(field "$package" Package)"
  [ "$(field "$package" Version)" = 1.0 ] || fail "$package: Version: $(field "$package" Version)"
  [ "$(field "$package" Architecture)" = "$arch" ] || fail "$package: Architecture: $(field "$package" Architecture)"
  [ "$(field "$package" Section)" = "${section[$package]}" ] || fail "$package: Section: $(field "$package" Section)"
  [ -n "$(field "$package" Maintainer)" ] || fail "$package: no Maintainer"
  [ -n "$(field "$package" Homepage)" ] || fail "$package: no Homepage"
  description=$(field "$package" Description)
  [[ ${description%%$'\n'*} == *"${summary[$package]}"* ]] || fail "$package: Description: $description"
done

# What the programs need at run time, found by dpkg-shlibdeps from the libraries they link (Qt's X11
# platform plugin comes with libqt6gui6, the sound client is libpulse0), and nothing of the build, the
# tests or the demo. The program has the FFT routines compiled in, so it needs no libfft1.
tavik_depends=$(names tavik Depends)
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6network6 \
  libqt6charts6 libqt6printsupport6 libpulse0 libsndfile1; do
  echo "$tavik_depends" | grep -xF "$needed" >/dev/null || fail "tavik's Depends lacks $needed: $(field tavik Depends)"
done
unwanted=(-dev libfft1 pulseaudio-utils xvfb xdotool imagemagick googletest libgtest libbenchmark libfftw3)
# Programs built with the sanitizers need their run time; any other build's must not.
[ -n "${SANITIZED:-}" ] || unwanted+=(libasan libubsan)
for name in "${unwanted[@]}"; do
  ! echo "$tavik_depends" | grep -F -- "$name" >/dev/null || fail "tavik's Depends names $name: $(field tavik Depends)"
done
[ "$(field tavik Recommends)" = "pulseaudio | pipewire-pulse, qt6-wayland, libxcursor1" ] || fail "Recommends: $(field tavik Recommends)"
if [ -z "${SANITIZED:-}" ]; then
  [ "$(names libfft1 Depends)" = libc6 ] || fail "libfft1's Depends: $(field libfft1 Depends)"
fi
[ "$(field libfft-dev Depends)" = "libfft1 (= 1.0)" ] || fail "libfft-dev's Depends: $(field libfft-dev Depends)"

# The files of each package, owned by root, under /usr; the help and the page are compared with the source's.
for package in "${packages[@]}"; do
  dpkg-deb -c "$work/out/${package}_1.0_$arch.deb" >"$work/$package.contents"
  awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/$package.contents" \
    || fail "$package: files not owned by root"
  awk '{ print $6 }' "$work/$package.contents" | grep -v '/$' | grep -v '^\./usr/share/tavik/tavik-\(help\|web\)/' \
    | sort >"$work/$package.have"
done
docs() {
  printf '%s\n' "./usr/share/doc/$1/copyright" "./usr/share/doc/$1/changelog.gz"
}
{
  printf '%s\n' ./usr/bin/tavik ./usr/bin/tavik-radiosim ./usr/bin/tavik-tone \
    ./usr/share/applications/org.tavik.tavik.desktop ./usr/share/metainfo/org.tavik.tavik.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/tavik.svg \
    ./usr/share/man/man1/tavik.1.gz ./usr/share/man/man1/tavik-radiosim.1.gz ./usr/share/man/man1/tavik-tone.1.gz
  for size in 16 22 24 32 48 64 128 256; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/tavik.png"
  done
  [ -e "$source/data/intro.wav" ] && echo ./usr/share/tavik/intro.wav
  docs tavik
} | sort >"$work/tavik.want"
{
  printf '%s\n' "$lib/libFFT.so.1" "$lib/libFFT.so.1.0.0"
  docs libfft1
} | sort >"$work/libfft1.want"
{
  printf '%s\n' ./usr/include/tavik/FFT.h "$lib/libFFT.so" "$lib/pkgconfig/FFT.pc" \
    "$lib/cmake/FFT/FFTConfig.cmake" "$lib/cmake/FFT/FFTConfigVersion.cmake" "$lib/cmake/FFT/FFTTargets.cmake"
  grep -o '\./usr/lib/.*/cmake/FFT/FFTTargets-[a-z]*\.cmake' "$work/libfft-dev.contents"
  docs libfft-dev
} | sort >"$work/libfft-dev.want"
for package in "${packages[@]}"; do
  diff "$work/$package.want" "$work/$package.have" >&2 || fail "$package holds other files than expected"
done
for folder in tavik-help tavik-web; do
  (cd "$source/data" && find "$folder" -type f | sed 's|^|./usr/share/tavik/|' | sort) >"$work/$folder-want"
  awk '{ print $6 }' "$work/tavik.contents" | grep "^\./usr/share/tavik/$folder/." | grep -v '/$' | sort >"$work/$folder-have"
  diff "$work/$folder-want" "$work/$folder-have" >&2 || fail "the package's $folder differs from the source's"
done

# The library is announced to dpkg (shlibs, symbols) and to the loader by the ldconfig trigger, without
# maintainer scripts.
mkdir "$work/control"
dpkg-deb -e "$work/out/libfft1_1.0_$arch.deb" "$work/control"
grep -qx 'libFFT 1 libfft1 (>= 1.0)' "$work/control/shlibs" || fail "shlibs: $(cat "$work/control/shlibs")"
[ "$(grep '^ ' "$work/control/symbols" | sort)" = "$(printf ' FOUR1@Base 1.0\n REALFT@Base 1.0')" ] \
  || fail "symbols: $(cat "$work/control/symbols")"
grep -qx 'activate-noawait ldconfig' "$work/control/triggers" || fail "libfft1 has no ldconfig trigger"
for script in preinst postinst prerm postrm; do
  [ ! -e "$work/control/$script" ] || fail "libfft1 has a $script"
done

if [ -z "${SANITIZED:-}" ]; then
  # --fail-on makes an error or a warning fail it; the packages carry no overrides.
  lintian --fail-on error,warning --tag-display-limit 0 "$work/out"/*.deb >"$work/lintian" 2>&1 \
    || { cat "$work/lintian" >&2; fail "lintian"; }
fi

# The programs are stripped, and the packaged tavik runs.
for package in "${packages[@]}"; do
  dpkg-deb -x "$work/out/${package}_1.0_$arch.deb" "$work/root"
done
for program in tavik tavik-radiosim tavik-tone; do
  ! readelf -S "$work/root/usr/bin/$program" | grep '\.debug_info' >/dev/null || fail "$program is not stripped"
done
[ "$("$work/root/usr/bin/tavik" --version | sed -n 1p)" = "tavik (Tavik) 1.0" ] || fail "the packaged tavik --version"

# Qt loads its platform plugin and others at run time, which dpkg-shlibdeps cannot see: the packaged
# program is started on a virtual display (with no sound server) until its first window shows (the
# main window, or a box about the radio), and every plugin it loaded must come from a package in its
# Depends. The window's class must be the desktop entry's StartupWMClass, by which a desktop's dock
# knows the window for the entry's.
class=$(sed -n 's/^StartupWMClass=//p' "$work/root/usr/share/applications/org.tavik.tavik.desktop")
[ -n "$class" ] || fail "the desktop entry has no StartupWMClass"
mkdir "$work/folder"
QT_DEBUG_PLUGINS=1 QT_QPA_PLATFORM=xcb PULSE_SERVER=unix:$work/no-sound-server \
  "$source/scripts/own-x-display" 1280x1024x24 sh -c '
    "$1" --folder "$2" & program=$!
    timeout 60 xdotool search --sync --all --onlyvisible --pid "$program" --class "^$3\$" >/dev/null
    shown=$?
    kill "$program"; wait "$program"
    exit "$shown"' sh "$work/root/usr/bin/tavik" "$work/folder" "$class" >"$work/plugins" 2>&1 \
  || fail "the packaged tavik showed no window of the class $class: $(grep -v '^qt\.\|^ \|^$\|^"\|^[{}]' "$work/plugins")"
plugins=$(sed -n 's/^qt\.core\.library: "\(\/[^"]*\.so\)" loaded library$/\1/p' "$work/plugins" | sort -u)
echo "$plugins" | grep '/platforms/libqxcb\.so$' >/dev/null || fail "no xcb platform plugin loaded: $plugins"
for plugin in $plugins; do
  owner=$(dpkg -S "$plugin" | cut -d: -f1)
  echo "$tavik_depends" | grep -xF "$owner" >/dev/null || fail "tavik loads $plugin of $owner, which it does not depend on"
done

# A C program built with what libfft-dev and libfft1 hold, and nothing else of the build.
for package in libfft1 libfft-dev; do
  dpkg-deb -x "$work/out/${package}_1.0_$arch.deb" "$work/library-root"
done
"$source/tests/e2e/fft_consumer.sh" "$work/library-root/usr" "$work"
echo "three packages checked; tavik loads $(echo "$plugins" | wc -w) Qt plugins; Depends: $(field tavik Depends)"
