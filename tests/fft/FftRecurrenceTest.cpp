// SPDX-License-Identifier: GPL-3.0-or-later
// The twiddle recurrences inside the routines, value by value in double precision. A change in how
// they are computed moves the factors by an ulp or so of double precision, which only rarely changes
// a single-precision result, so the comparisons with the transcription would seldom notice it; these
// tests do. The kernel is compiled here as its portable copy (with the same exact-arithmetic options).
#include "FftKernel.h"
#include "FftRoutines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

using fft::Rotation;

// w' = w + w (alpha + i beta) as the routines define it, starting at w = 1, theta = 2 pi' / (isign L).
struct DefinedRecurrence {
    double wr = 1.0;
    double wi = 0.0;
    double alpha;
    double beta;

    DefinedRecurrence(std::int64_t isign, std::int64_t length) {
        const double theta = 6.28318530717959 / static_cast<double>(isign * length);
        const double s = std::sin(0.5 * theta);
        alpha = -2.0 * s * s;
        beta = std::sin(theta);
    }

    void advance() {
        const double w = wr;
        wr = (wr * alpha - wi * beta) + wr;
        wi = (wi * alpha + w * beta) + wi;
    }
};

void ExpectSame(double a, double b) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b));
}

constexpr int kSteps = 5000;

TEST(FftRecurrence, PassRecurrenceFollowsTheDefinitionStepByStep) {
    for (const int isign : {1, -1, 3}) {
        for (const fft::Index s : {1, 64, 16384}) {
            Rotation r = fft::passRotation(s, isign);
            DefinedRecurrence d(isign, 2 * s);
            for (int step = 0; step < kSteps; ++step) {
                ExpectSame(r.wr, d.wr);
                ExpectSame(r.wi, d.wi);
                r.advance();
                d.advance();
            }
        }
    }
}

TEST(FftRecurrence, StreamGivesTheRecurrenceInOrder) {
    fft::FactorStream stream(fft::passRotation(512, -1));
    DefinedRecurrence d(-1, 1024);
    for (int group = 0; group < kSteps / 4; ++group) {
        const fft::Factors4 f = stream.take();
        for (int q = 0; q < 4; ++q) {
            ExpectSame(f.re[q], d.wr);
            ExpectSame(f.im[q], d.wi);
            d.advance();
        }
    }
}

TEST(FftRecurrence, FourLanesMatchFourRecurrencesRunAlone) {
    Rotation alone[4] = {fft::passRotation(256, 1), fft::passRotation(512, -1), fft::passRotation(1024, 1),
                         fft::untangleRotation(fft::kLibraryPi / 2048)};
    fft::RotationLanes lanes{fft::Doubles4{alone[0].wr, alone[1].wr, alone[2].wr, alone[3].wr},
                             fft::Doubles4{alone[0].wi, alone[1].wi, alone[2].wi, alone[3].wi},
                             fft::Doubles4{alone[0].alpha, alone[1].alpha, alone[2].alpha, alone[3].alpha},
                             fft::Doubles4{alone[0].beta, alone[1].beta, alone[2].beta, alone[3].beta}};
    for (int step = 0; step < kSteps; ++step) {
        for (int j = 0; j < 4; ++j) {
            ExpectSame(lanes.wr[j], alone[j].wr);
            ExpectSame(lanes.wi[j], alone[j].wi);
            alone[j].advance();
        }
        lanes.advance();
    }
}

TEST(FftRecurrence, UntanglingStartsAtTheFactorOfBinOne) {
    const double theta = fft::kLibraryPi / 512;
    const Rotation r = fft::untangleRotation(theta);
    const double s = std::sin(0.5 * theta);
    ExpectSame(r.wr, 1.0 + -2.0 * s * s);
    ExpectSame(r.wi, std::sin(theta));
}

}  // namespace
