// SPDX-License-Identifier: LGPL-2.1-or-later
// The two exports of the FFT library.
#include "tavik/FFT.h"
#include "FftRoutines.h"

extern "C" {

void FOUR1(int32_t nn, float* data, int16_t isign) {
    fft::Four1(nn, data, isign);
}

void REALFT(int32_t n, float* data, int16_t isign) {
    fft::RealFt(n, data, isign, fft::kLibraryPi);
}
}
