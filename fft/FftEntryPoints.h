// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <cstdint>

// The transforms as compiled for each instruction set (FftPortable.cpp, FftAvx2.cpp).
namespace fft::portable {
void Four1(std::int32_t nn, float* data, std::int16_t isign);
void RealFt(std::int32_t n, float* data, std::int16_t isign, double pi);
}  // namespace fft::portable

namespace fft::avx2 {
void Four1(std::int32_t nn, float* data, std::int16_t isign);
void RealFt(std::int32_t n, float* data, std::int16_t isign, double pi);
}  // namespace fft::avx2
