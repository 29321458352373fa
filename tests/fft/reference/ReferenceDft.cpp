/*
 * Computes unscaled double-precision DFTs by recursive halving and by the direct sum, and measures
 * relative distance, so that the slow sum can vouch for the fast reference.
 */
#include "ReferenceDft.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

std::complex<double> unitRoot(int sign, std::size_t k, std::size_t n) {
    return std::polar(1.0, sign * 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
}

}  // namespace

std::vector<std::complex<double>> ReferenceDft(std::span<const std::complex<double>> x, int sign) {
    // The length must be a power of two; zero would never reach the one-point case that ends the
    // recursion.
    const std::size_t n = x.size();
    if (n == 1) {
        return {x[0]};
    }
    std::vector<std::complex<double>> even(n / 2);
    std::vector<std::complex<double>> odd(n / 2);
    for (std::size_t m = 0; m < n / 2; ++m) {
        even[m] = x[2 * m];
        odd[m] = x[2 * m + 1];
    }
    const auto e = ReferenceDft(even, sign);
    const auto o = ReferenceDft(odd, sign);
    std::vector<std::complex<double>> result(n);
    for (std::size_t k = 0; k < n / 2; ++k) {
        const std::complex<double> t = unitRoot(sign, k, n) * o[k];
        result[k] = e[k] + t;
        // The root half a turn further on is the negative, so one product serves both bins.
        result[k + n / 2] = e[k] - t;
    }
    return result;
}

std::vector<std::complex<double>> DirectDft(std::span<const std::complex<double>> x, int sign) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> result(n);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t m = 0; m < n; ++m) {
            // Roots repeat every n steps; reducing 35 to 3 for n = 8 keeps the angle small and
            // accurate.
            result[k] += x[m] * unitRoot(sign, (m * k) % n, n);
        }
    }
    return result;
}

double RelativeError(std::span<const std::complex<double>> a, std::span<const std::complex<double>> b) {
    double difference = 0.0;
    double size = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        difference += std::norm(a[k] - b[k]);
        size += std::norm(b[k]);
    }
    // b is the yardstick and must not be all zeros.
    return std::sqrt(difference / size);
}
