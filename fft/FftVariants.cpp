// SPDX-License-Identifier: LGPL-2.1-or-later
#include "FftVariants.h"

#include "FftEntryPoints.h"

namespace fft {
namespace {

#ifdef FFT_HAVE_AVX2
// Chooses at run time which compiled copies of the transforms may run on this processor, from a
// table that lists the fastest first.
constexpr Variant kVariants[] = {
    {"avx2", avx2::Four1, avx2::RealFt},
    {"portable", portable::Four1, portable::RealFt},
};

bool supportsAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
constexpr Variant kVariants[] = {
    {"portable", portable::Four1, portable::RealFt},
};

bool supportsAvx2() {
    return false;
}
#endif

}  // namespace

std::span<const Variant> SupportedVariants() {
    const std::span<const Variant> all(kVariants);
    // The portable copy must stay last in the table: without AVX2 support, only that final entry
    // is returned.
    return supportsAvx2() ? all : all.last(1);
}

}  // namespace fft
