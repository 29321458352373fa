#pragma once

#include <complex>
#include <span>
#include <vector>

// Discrete Fourier transforms in double precision, the measure of the single-precision routines:
//     X_k = sum over m of x_m * exp(sign * 2 pi i m k / n), unscaled.
// ReferenceDft is a radix-2 transform with every twiddle factor computed directly from its angle
// (n a power of two); DirectDft is the sum itself, for checking ReferenceDft on small sizes.
std::vector<std::complex<double>> ReferenceDft(std::span<const std::complex<double>> x, int sign);
std::vector<std::complex<double>> DirectDft(std::span<const std::complex<double>> x, int sign);

// ||a - b|| / ||b|| over all values.
double RelativeError(std::span<const std::complex<double>> a, std::span<const std::complex<double>> b);
