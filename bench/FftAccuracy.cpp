// SPDX-License-Identifier: GPL-3.0-or-later
// How far REALFT (forward) and FOUR1 (+1) lie from the double-precision DFT, for every power of two
// from 2 to 65536: the relative error ||computed - exact|| / ||exact|| over all bins, the largest of
// ten random inputs (uniform in [-1, 1]), in units of u = 2^-24 and next to the bound the tests use.
#include "FftRoutines.h"
#include "ReferenceDft.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kInputs = 10;
// Half the spacing of floats just above 1, the largest relative error of rounding one result to
// nearest.
const double kUnitRoundoff = std::ldexp(1.0, -24);

// Values start at element 1, as the routines count from there; element 0 stays 0. A fixed seed
// gives the same input on each run.
std::vector<float> RandomValues(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(count + 1);
    for (std::size_t k = 1; k <= count; ++k) {
        values[k] = uniform(random);
    }
    return values;
}

// The exact result is computed first because RealFt overwrites d. Real input makes the upper bins
// mirror the lower ones, so n / 2 + 1 are compared. For n = 8, d[1] holds bin 0, d[3] to d[8] bins
// 1 to 3, and d[2] the purely real bin 4.
double RealftError(std::int32_t n, unsigned seed) {
    std::vector<float> d = RandomValues(static_cast<std::size_t>(n), seed);
    std::vector<std::complex<double>> samples(d.begin() + 1, d.end());
    auto exact = ReferenceDft(samples, 1);
    exact.resize(static_cast<std::size_t>(n / 2 + 1));
    fft::RealFt(n, d.data(), 1, fft::kLibraryPi);
    std::vector<std::complex<double>> bins{{d[1], 0.0}};
    for (std::int32_t k = 1; k < n / 2; ++k) {
        bins.emplace_back(d[2 * k + 1], d[2 * k + 2]);
    }
    bins.emplace_back(d[2], 0.0);
    return RelativeError(bins, exact);
}

// Complex values lie as pairs from d[1], so nn = 4 fills d[1] to d[8]. The vector of inputs is
// reused for the outputs once the exact transform has been taken from it.
double Four1Error(std::int32_t nn, unsigned seed) {
    std::vector<float> d = RandomValues(2 * static_cast<std::size_t>(nn), seed);
    std::vector<std::complex<double>> values;
    for (std::int32_t m = 0; m < nn; ++m) {
        values.emplace_back(d[2 * m + 1], d[2 * m + 2]);
    }
    const auto exact = ReferenceDft(values, 1);
    fft::Four1(nn, d.data(), 1);
    for (std::int32_t m = 0; m < nn; ++m) {
        values[static_cast<std::size_t>(m)] = {d[2 * m + 1], d[2 * m + 2]};
    }
    return RelativeError(values, exact);
}

// Seeds 1 to kInputs are the same for both routines and every size.
template <class Error>
double Worst(std::int32_t n, Error error) {
    double worst = 0.0;
    for (unsigned seed = 1; seed <= kInputs; ++seed) {
        worst = std::max(worst, error(n, seed));
    }
    return worst;
}

}  // namespace

int main() {
    std::printf("%8s %14s %10s %10s %14s %10s %10s\n", "N", "REALFT error", "in u", "bound", "FOUR1 error",
                "in u", "bound");
    for (int power = 1; power <= 16; ++power) {
        const std::int32_t n = 1 << power;
        const double real = Worst(n, RealftError);
        const double complex = Worst(n, Four1Error);
        // The bounds are already in units of u and grow with the number of doublings: at N = 65536
        // they are 2 * 15 + 4 = 34 and 2 * 16 = 32.
        std::printf("%8d %14.3e %10.2f %10.0f %14.3e %10.2f %10.0f\n", n, real, real / kUnitRoundoff,
                    2.0 * (power - 1) + 4.0, complex, complex / kUnitRoundoff, 2.0 * power);
    }
    return 0;
}
