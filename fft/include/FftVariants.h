// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <cstdint>
#include <span>

namespace fft {

// One compiled copy of the transforms for an instruction set. The copies give identical results; they
// expect valid counts (a power of two, at least 1 for four1 and 2 for realFt) and a non-zero isign.
struct Variant {
    const char* name;
    void (*four1)(std::int32_t nn, float* data, std::int16_t isign);
    void (*realFt)(std::int32_t n, float* data, std::int16_t isign, double pi);
};

// The copies this processor can run, the fastest first; Four1 and RealFt use the first.
std::span<const Variant> SupportedVariants();

}  // namespace fft
