// SPDX-License-Identifier: LGPL-2.1-or-later
/* FFT Routines: the complex and real fast Fourier transforms of the FFT library (libFFT.so).
 *
 * Both routines work in place on an array of single-precision values addressed from 1: element k
 * lies k elements after the address passed, so the caller passes the address of the slot before the
 * first value. That slot (element 0) is never read or written, nor is anything after the last element
 * of the transform. The routines allocate nothing (they use about 17 KB of stack), keep no state and
 * may run on several threads at once on different arrays.
 *
 * FOUR1(nn, data, isign): the discrete Fourier transform of nn complex points, point m held as real
 * part in element 2m+1 and imaginary part in element 2m+2. With isign = +1 or -1 it computes
 *     X_k = sum over m of x_m * exp(isign * 2*pi*i*m*k/nn), unscaled,
 * so a transform with +1 followed by one with -1 multiplies every value by nn. Any other non-zero
 * isign runs the same steps with the angle 2*pi/(isign*L) for each pass of length L, which is not a
 * Fourier transform. nn must be a power of two from 1 to 2^30.
 *
 * REALFT(n, data, isign): with isign = 1, the transform of n real samples (sample j in element j+1)
 * into the packed half spectrum of F_k = sum over j of x_j * exp(+2*pi*i*j*k/n): element 1 holds F_0,
 * element 2 holds F_(n/2), elements 2k+1 and 2k+2 the real and imaginary part of F_k for
 * k = 1 .. n/2-1. Any other isign turns such a packed half spectrum back into (n/2) * x_j; multiply by
 * 2/n to recover the samples. n must be a power of two from 2 to 2^30.
 *
 * A count that is not a power of two or below the smallest one (1 for FOUR1, 2 for REALFT), or a
 * FOUR1 isign of 0, leaves the array untouched.
 */
#ifndef TAVIK_FFT_H
#define TAVIK_FFT_H

#include <stdint.h>

#if defined(__GNUC__)
#define FFT_API __attribute__((visibility("default")))
#else
#define FFT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

FFT_API void FOUR1(int32_t nn, float* data, int16_t isign);
FFT_API void REALFT(int32_t n, float* data, int16_t isign);

#ifdef __cplusplus
}
#endif

#endif
