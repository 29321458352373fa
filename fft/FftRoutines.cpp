// SPDX-License-Identifier: LGPL-2.1-or-later
#include "FftRoutines.h"

#include "FftVariants.h"

namespace fft {
namespace {

bool isPowerOfTwo(std::int32_t count) {
    return count > 0 && (count & (count - 1)) == 0;
}

}  // namespace

void Four1(std::int32_t nn, float* data, std::int16_t isign) {
    // A zero isign would make passRotation divide by zero, so such calls leave data untouched.
    if (!isPowerOfTwo(nn) || isign == 0) {
        return;
    }
    SupportedVariants().front().four1(nn, data, isign);
}

void RealFt(std::int32_t n, float* data, std::int16_t isign, double pi) {
    // A count of 1 is a power of two but halves to h = 0, theta's divisor; any isign except 1
    // selects the inverse.
    if (n < 2 || !isPowerOfTwo(n)) {
        return;
    }
    SupportedVariants().front().realFt(n, data, isign, pi);
}

}  // namespace fft
