// SPDX-License-Identifier: LGPL-2.1-or-later
// The transforms for processors with AVX2; this file alone is compiled with -mavx2.
#include "FftEntryPoints.h"
#include "FftKernel.h"

namespace fft::avx2 {

void Four1(std::int32_t nn, float* data, std::int16_t isign) {
    TransformComplex(nn, data, isign);
}

void RealFt(std::int32_t n, float* data, std::int16_t isign, double pi) {
    TransformReal(n, data, isign, pi);
}

}  // namespace fft::avx2
