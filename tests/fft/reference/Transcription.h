#pragma once

#include <cstdint>

// FOUR1 and REALFT written out step by step as the routines are defined, one butterfly at a time:
// the yardstick that the library's faster code must match to the bit. Indices are 64-bit and the
// pass angle's product isign * L is formed exactly, as in the library; for the counts and directions
// of the 16-bit original that is the same as its 16-bit arithmetic.
void TranscribedFour1(std::int32_t nn, float* data, std::int16_t isign);
void TranscribedRealFt(std::int32_t n, float* data, std::int16_t isign, double pi);
