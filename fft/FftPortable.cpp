// SPDX-License-Identifier: LGPL-2.1-or-later
// The transforms for any x86-64 (or other) processor.
#include "FftEntryPoints.h"
#include "FftKernel.h"

namespace fft::portable {

void Four1(std::int32_t nn, float* data, std::int16_t isign) {
    TransformComplex(nn, data, isign);
}

void RealFt(std::int32_t n, float* data, std::int16_t isign, double pi) {
    TransformReal(n, data, isign, pi);
}

}  // namespace fft::portable
