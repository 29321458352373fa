// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The spectrum computation of the analyser, in place on SampleArray: single-precision elements
// 0 .. N (N a power of two), element 0 unused, the N samples of a capture in elements 1 .. N.
//
// After ComputeSpectrum element i (i = 1 .. N/2) holds the magnitude of bin i-1, the frequency
// (i-1) * SamplesPerSec / N, scaled for the display; elements 1 and 2 are cleared, and elements
// N/2+1 .. N keep leftover transform values that nothing uses.

// The value of pi in the program's real transform; the FFT library's is 3.141592653589793.
inline constexpr double kProgramPi = 3.14159265358979;

// Element i = the magnitude of bin i-1, for i = 1 .. n/2, from REALFT's packed half spectrum:
// sqrt(element 2i squared + element 2i-1 squared) in double precision, stored in single. Working
// upwards in place is safe: element i is written after every iteration that reads it. Element 1 mixes
// F_0 and F_(n/2).
void ComputeMagnitudes(std::int32_t n, float* samples);

// Divides elements 1 .. count by the largest of them (starting from element 1), so the largest bin
// becomes 1.0. When they are all zero nothing changes.
void NormaliseToPeak(std::int32_t count, float* samples);

// Divides elements 1 .. count by count, so a steady sinusoid of amplitude A on a bin shows about A.
void ScaleByCount(std::int32_t count, float* samples);

// How a display scales its spectrum: the 2-D display to its peak, the 3-D display by N/2.
enum class SpectrumScale { ToPeak, ByCount };

// Turns a captured block into the spectrum a display draws: the forward real transform with the
// program's pi, ComputeMagnitudes, elements 1 (the mixed zero-frequency and half-rate term, large for
// 8-bit samples, which are not centred on 0) and 2 (bin 1, the lowest non-zero frequency) set to 0,
// then the display's scaling of elements 1 .. n/2. A count the transform does not accept (not a power
// of two, or below 2) leaves the array untouched.
void ComputeSpectrum(std::int32_t n, float* samples, SpectrumScale scale);
