#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the C program in fft-consumer/ against an installed FFT library, through pkg-config and through
# the CMake package, and runs both: REALFT of an impulse and back. The program includes the header by
# both its names, <tavik/FFT.h> and <FFT.h>.
# usage: fft_consumer.sh PREFIX WORK_DIR   (PREFIX as installed, such as ROOT/usr; WORK_DIR for the builds)
# The program is compiled and linked with $CFLAGS: a sanitized build's libFFT.so needs the sanitizers' run
# time loaded first, so its tests give the sanitizers' flags.
set -euo pipefail
prefix=$1 work=$2
source=$(cd "$(dirname "$0")/fft-consumer" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
libdir=$prefix/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
want=$'1 1 1 0\n2 0 0 0'

export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion FFT)" = 1.0 ] || fail "pkg-config knows no FFT 1.0 in $libdir/pkgconfig"
# shellcheck disable=SC2046,SC2086
cc ${CFLAGS:-} -o "$work/realft-pc" "$source/realft.c" $(pkg-config --cflags --libs FFT) \
  || fail "the C program did not build through pkg-config"
have=$(LD_LIBRARY_PATH=$libdir "$work/realft-pc")
[ "$have" = "$want" ] || fail "REALFT through pkg-config gave: $have"

cmake -S "$source" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="${CFLAGS:-}" \
  >"$work/consumer.log" 2>&1 && cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 \
  || { cat "$work/consumer.log" >&2; fail "the C program did not build through the CMake package"; }
have=$(LD_LIBRARY_PATH=$libdir "$work/consumer/realft")
[ "$have" = "$want" ] || fail "REALFT through the CMake package gave: $have"
