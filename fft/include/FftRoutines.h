// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <cstdint>

// The transform routines as the program compiles them in; the FFT library exports the same routines
// as FOUR1 and REALFT (tavik/FFT.h describes the array layout, the directions and the results).
//
// The results are the same to the bit in every build and in both compiled copies (portable and AVX2):
// each butterfly forms its complex product in double precision and rounds it to single, the twiddle
// factors come from the trigonometric recurrence in double precision, and every stored element is
// single precision, in the same order of operations as the routines have always used. The few sines
// per pass come from the C library's sin at run time.
namespace fft {

// The value of pi that forms the real transform's angle in the library.
inline constexpr double kLibraryPi = 3.141592653589793;

// FOUR1: nn complex points, nn a power of two from 1 to 2^30; isign +1 or -1 for the two directions.
// An invalid count or an isign of 0 leaves the array untouched.
void Four1(std::int32_t nn, float* data, std::int16_t isign);

// REALFT with the given value of pi in its angle: forward for isign = 1, inverse for any other isign;
// n a power of two from 2 to 2^30. An invalid count leaves the array untouched.
void RealFt(std::int32_t n, float* data, std::int16_t isign, double pi);

}  // namespace fft
