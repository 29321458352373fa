// SPDX-License-Identifier: LGPL-2.1-or-later
/* Calls the installed FFT library: the real transform of an impulse and back. */
#include <tavik/FFT.h>
/* The name older programs include it by: the same header, which its guard lets in once. */
#include <FFT.h>
#include <stdio.h>

int main(void) {
    /* Element 0 is never used; the four samples sit in elements 1 to 4. */
    float data[5] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    REALFT(4, data, 1);
    printf("%g %g %g %g\n", data[1], data[2], data[3], data[4]);
    REALFT(4, data, -1);
    printf("%g %g %g %g\n", data[1], data[2], data[3], data[4]);
    return 0;
}
