// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// The transforms, compiled once per instruction set (FftPortable.cpp, FftAvx2.cpp). Everything here has
// internal linkage, so the copies never mix at link time.
//
// Both copies keep the routines' arithmetic: each butterfly forms w * x in double precision from the
// twiddle recurrence and rounds it to single, every stored element is single precision, and every value
// goes through the same operations in the same order. The portable copy runs the plain loops, one
// butterfly at a time. The AVX2 copy changes only the order in which independent butterflies run and
// how values move between registers:
//   - the bit-reversal reordering is fused with the first three passes, on 8x8 tiles of the array;
//   - the middle passes run one after another, four butterflies at a time;
//   - the last three passes run interleaved, so their serial recurrences advance side by side in the
//     lanes of one vector instead of one after another; a fourth lane carries the recurrence of the
//     real transform's untangling step.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __AVX2__
#include <immintrin.h>
#endif

static_assert(FLT_EVAL_METHOD == 0, "single-precision steps must round to single precision");

// The kernels keep values in registers from one helper to the next, so every helper is inlined.
#define FFT_INLINE [[gnu::always_inline]] inline

namespace fft {
namespace {

using Index = std::ptrdiff_t;
using Doubles4 = double __attribute__((vector_size(32)));

// 2 pi as the routines have always written it, not the double nearest to 2 pi.
constexpr double kTwoPi = 6.28318530717959;

// ---------------------------------------------------------------------------------------------------
// Twiddle factors.

// A factor w and the trigonometric recurrence that turns it by a fixed angle theta:
// w' = w + w * (alpha + i beta), with alpha = -2 sin^2(theta/2) and beta = sin(theta).
struct Rotation {
    double wr;
    double wi;
    double alpha;
    double beta;

    FFT_INLINE void advance() {
        const double w = wr;
        wr = (wr * alpha - wi * beta) + wr;
        wi = (wi * alpha + w * beta) + wi;
    }
};

// The recurrence of angle theta, starting at w = 1.
FFT_INLINE Rotation rotationBy(double theta) {
    const double s = std::sin(0.5 * theta);
    return {1.0, 0.0, -2.0 * s * s, std::sin(theta)};
}

// The recurrence of the pass whose butterflies span s complex points (2s floats): the angle is
// 2 pi / (isign * 2s), with the product formed exactly in 64 bits.
FFT_INLINE Rotation passRotation(Index s, int isign) {
    return rotationBy(kTwoPi / static_cast<double>(static_cast<std::int64_t>(isign) * 2 * s));
}

// The untangling step's recurrence, starting at exp(i theta), the factor of bin 1.
FFT_INLINE Rotation untangleRotation(double theta) {
    Rotation r = rotationBy(theta);
    r.wr = 1.0 + r.alpha;
    r.wi = r.beta;
    return r;
}

// Four consecutive factors.
struct Factors4 {
    Doubles4 re;
    Doubles4 im;
};

FFT_INLINE Factors4 nextFour(Rotation& r) {
    const Rotation r0 = r;
    r.advance();
    const Rotation r1 = r;
    r.advance();
    const Rotation r2 = r;
    r.advance();
    const Rotation r3 = r;
    r.advance();
    return {Doubles4{r0.wr, r1.wr, r2.wr, r3.wr}, Doubles4{r0.wi, r1.wi, r2.wi, r3.wi}};
}

// The factors of one recurrence, four at a time and one group ahead, so the butterflies that use a
// group never wait for the recurrence to produce it.
class FactorStream {
public:
    explicit FactorStream(Rotation r) : rotation_(r), next_(nextFour(rotation_)) {}

    FFT_INLINE Factors4 take() {
        const Factors4 f = next_;
        next_ = nextFour(rotation_);
        return f;
    }

private:
    Rotation rotation_;
    Factors4 next_;
};

// Four recurrences side by side, one per lane.
struct RotationLanes {
    Doubles4 wr;
    Doubles4 wi;
    Doubles4 alpha;
    Doubles4 beta;

    FFT_INLINE void advance() {
        const Doubles4 w = wr;
        wr = (wr * alpha - wi * beta) + wr;
        wi = (wi * alpha + w * beta) + wi;
    }
};

// ---------------------------------------------------------------------------------------------------
// One butterfly at a time. `c` is the first value (element 1).

// The butterfly of the complex values at lower and upper with the factor w.
FFT_INLINE void butterfly(float* lower, float* upper, double wr, double wi) {
    const float tr = static_cast<float>(wr * upper[0] - wi * upper[1]);
    const float ti = static_cast<float>(wr * upper[1] + wi * upper[0]);
    upper[0] = lower[0] - tr;
    upper[1] = lower[1] - ti;
    lower[0] += tr;
    lower[1] += ti;
}

FFT_INLINE void swapComplex(float* c, Index p, Index q) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, c + 2 * p, sizeof a);
    std::memcpy(&b, c + 2 * q, sizeof b);
    std::memcpy(c + 2 * p, &b, sizeof b);
    std::memcpy(c + 2 * q, &a, sizeof a);
}

FFT_INLINE void reorder(float* c, Index nn) {
    Index reversed = 0;
    for (Index p = 0; p < nn; ++p) {
        if (reversed > p) {
            swapComplex(c, p, reversed);
        }
        Index bit = nn >> 1;
        while ((reversed & bit) != 0) {
            reversed ^= bit;
            bit >>= 1;
        }
        reversed |= bit;
    }
}

FFT_INLINE void plainPasses(float* c, Index nn, int isign) {
    for (Index s = 1; s < nn; s *= 2) {
        Rotation w = passRotation(s, isign);
        for (Index t = 0; t < s; ++t) {
            for (Index b = t; b < nn; b += 2 * s) {
                butterfly(c + 2 * b, c + 2 * (b + s), w.wr, w.wi);
            }
            w.advance();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The untangling step of the real transform, on the h complex values from c on. Iteration k
// (k = 1 .. h/2-1) combines bin k with its mirror h-k; c2 is -1/2 forward and +1/2 inverse.

// The untangling step's c1 (c2 is its caller's).
constexpr float kC1 = 0.5f;

FFT_INLINE void untangleOne(float* c, Index h, Index k, double wr, double wi, float c2) {
    float* f = c + 2 * k;
    float* m = c + 2 * (h - k);
    const float ar = kC1 * (f[0] + m[0]);
    const float ai = kC1 * (f[1] - m[1]);
    const float br = (f[1] + m[1]) * -c2;
    const float bi = c2 * (f[0] - m[0]);
    f[0] = static_cast<float>(ar + wr * br - wi * bi);
    f[1] = static_cast<float>(ai + wr * bi + wi * br);
    m[0] = static_cast<float>(ar - wr * br + wi * bi);
    m[1] = static_cast<float>(-ai + wr * bi + wi * br);
}

FFT_INLINE void untangleOneByOne(float* c, Index h, double theta, float c2) {
    Rotation w = untangleRotation(theta);
    for (Index k = 1; k < h / 2; ++k) {
        untangleOne(c, h, k, w.wr, w.wi, c2);
        w.advance();
    }
}

#ifdef __AVX2__
// ===================================================================================================
// Four butterflies at a time, with AVX2. (Without it the vector code would run as pairs of SSE2
// halves and keep spilling its registers; the plain loops above are faster there.)

using Floats8 = float __attribute__((vector_size(32)));

// Smallest point count for the tiled reordering (one 8x8 tile of complex values).
constexpr Index kTiledMinimum = 64;
// Untangling factors kept on the stack: enough for real transforms up to 4096 samples.
constexpr Index kUntangleTableSize = 1024;
// Slack after the last kept factor, so the last group of four can always be read whole.
constexpr Index kTableSlack = 8;

// ---------------------------------------------------------------------------------------------------
// Moving and converting values. A Floats8 holds four complex values, real and imaginary parts
// interleaved; the same register seen as a Doubles4 has one complex value per 64-bit lane, which is
// how whole complex values are moved (the bits are never used as doubles).

FFT_INLINE Floats8 load(const float* p) {
    Floats8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

FFT_INLINE void store(float* p, Floats8 v) {
    std::memcpy(p, &v, sizeof v);
}

FFT_INLINE Doubles4 asComplexLanes(Floats8 v) {
    return std::bit_cast<Doubles4>(v);
}

FFT_INLINE Floats8 asFloats(Doubles4 v) {
    return std::bit_cast<Floats8>(v);
}

FFT_INLINE Doubles4 lowHalves(Doubles4 a, Doubles4 b) {
    return __builtin_shufflevector(a, b, 0, 1, 4, 5);
}

FFT_INLINE Doubles4 highHalves(Doubles4 a, Doubles4 b) {
    return __builtin_shufflevector(a, b, 2, 3, 6, 7);
}

FFT_INLINE Doubles4 evenLanes(Doubles4 a, Doubles4 b) {
    return __builtin_shufflevector(a, b, 0, 4, 2, 6);
}

FFT_INLINE Doubles4 oddLanes(Doubles4 a, Doubles4 b) {
    return __builtin_shufflevector(a, b, 1, 5, 3, 7);
}

FFT_INLINE Doubles4 swapMiddleLanes(Doubles4 a) {
    return __builtin_shufflevector(a, a, 0, 2, 1, 3);
}

FFT_INLINE Doubles4 swapNeighbours(Doubles4 a) {
    return __builtin_shufflevector(a, a, 1, 0, 3, 2);
}

// Rows r[0..3] of a 4x4 block become its columns.
FFT_INLINE void transpose(Doubles4* r) {
    const Doubles4 t0 = evenLanes(r[0], r[1]);
    const Doubles4 t1 = oddLanes(r[0], r[1]);
    const Doubles4 t2 = evenLanes(r[2], r[3]);
    const Doubles4 t3 = oddLanes(r[2], r[3]);
    r[0] = lowHalves(t0, t2);
    r[1] = lowHalves(t1, t3);
    r[2] = highHalves(t0, t2);
    r[3] = highHalves(t1, t3);
}

FFT_INLINE Doubles4 widenLow(Floats8 v) {
    return _mm256_cvtps_pd(_mm256_castps256_ps128(v));
}

FFT_INLINE Doubles4 widenHigh(Floats8 v) {
    return _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1));
}

FFT_INLINE Floats8 narrow(Doubles4 low, Doubles4 high) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(low)), _mm256_cvtpd_ps(high), 1);
}

// (a0 - b0, a1 + b1, a2 - b2, a3 + b3)
FFT_INLINE Doubles4 subtractAdd(Doubles4 a, Doubles4 b) {
    return _mm256_addsub_pd(a, b);
}

// ---------------------------------------------------------------------------------------------------
// Butterflies.

// The factors of four butterflies, each repeated for the real and the imaginary float of its value.
struct Twiddles4 {
    Doubles4 re01;
    Doubles4 re23;
    Doubles4 im01;
    Doubles4 im23;
};

FFT_INLINE Twiddles4 spread(const Factors4& f) {
    return {__builtin_shufflevector(f.re, f.re, 0, 0, 1, 1), __builtin_shufflevector(f.re, f.re, 2, 2, 3, 3),
            __builtin_shufflevector(f.im, f.im, 0, 0, 1, 1), __builtin_shufflevector(f.im, f.im, 2, 2, 3, 3)};
}

// t = w x for four complex values: t_r = w_r x_r - w_i x_i and t_i = w_r x_i + w_i x_r in double
// precision, each rounded to single.
FFT_INLINE Floats8 product(Floats8 x, const Twiddles4& w) {
    const Doubles4 low = widenLow(x);
    const Doubles4 high = widenHigh(x);
    return narrow(subtractAdd(w.re01 * low, w.im01 * swapNeighbours(low)),
                  subtractAdd(w.re23 * high, w.im23 * swapNeighbours(high)));
}

// (u, x) -> (u + t, u - t) with t = w x, for four complex values.
FFT_INLINE void butterflies(Floats8& u, Floats8& x, const Twiddles4& w) {
    const Floats8 t = product(x, w);
    x = u - t;
    u = u + t;
}

FFT_INLINE void butterfliesAt(float* lower, float* upper, const Twiddles4& w) {
    Floats8 u = load(lower);
    Floats8 x = load(upper);
    butterflies(u, x, w);
    store(lower, u);
    store(upper, x);
}

// ---------------------------------------------------------------------------------------------------
// Reordering fused with the first three passes.
//
// With nn = 8 * 8 * M points, write an index as (x, y, z): x and z of 3 bits, y of log2(M) bits. Tile y
// is the 8x8 block of complex values with middle part y, row x holding the eight consecutive values
// z = 0..7. Bit reversal sends (x, y, z) to (rev z, rev y, rev x), so after it row X of tile Y holds
// column rev X of tile rev Y, and the first three passes are the 8-point transforms of those rows.

struct FirstPasses {
    Twiddles4 s1;
    Twiddles4 s2;
    Twiddles4 s4;
};

// The factors of passes 1, 2 and 4 in the lane order of transformColumns.
FFT_INLINE FirstPasses firstPassTwiddles(int isign) {
    Rotation second = passRotation(2, isign);
    const Factors4 s2 = nextFour(second);
    Rotation fourth = passRotation(4, isign);
    const Factors4 s4 = nextFour(fourth);
    const Factors4 s1{Doubles4{1.0, 1.0, 1.0, 1.0}, Doubles4{0.0, 0.0, 0.0, 0.0}};
    const Factors4 s2Lanes{__builtin_shufflevector(s2.re, s2.re, 0, 0, 1, 1),
                           __builtin_shufflevector(s2.im, s2.im, 0, 0, 1, 1)};
    const Factors4 s4Lanes{__builtin_shufflevector(s4.re, s4.re, 0, 2, 1, 3),
                           __builtin_shufflevector(s4.im, s4.im, 0, 2, 1, 3)};
    return {spread(s1), spread(s2Lanes), spread(s4Lanes)};
}

// Eight-point transforms of four columns, stage by stage so the four run side by side. Column k has
// its rows 0..3 in top[k] and rows 4..7 in bottom[k]; its transform is written, in order, to out[k].
FFT_INLINE void transformColumns(const Doubles4* top, const Doubles4* bottom, float* const* out,
                                 const FirstPasses& w) {
    Floats8 lower[4];
    Floats8 upper[4];
    for (int k = 0; k < 4; ++k) {
        lower[k] = asFloats(top[k]);
        upper[k] = asFloats(bottom[k]);
        butterflies(lower[k], upper[k], w.s1);
    }
    for (int k = 0; k < 4; ++k) {
        const Doubles4 a = asComplexLanes(lower[k]);
        const Doubles4 b = asComplexLanes(upper[k]);
        lower[k] = asFloats(lowHalves(a, b));
        upper[k] = asFloats(highHalves(a, b));
        butterflies(lower[k], upper[k], w.s2);
    }
    for (int k = 0; k < 4; ++k) {
        const Doubles4 a = asComplexLanes(lower[k]);
        const Doubles4 b = asComplexLanes(upper[k]);
        lower[k] = asFloats(evenLanes(a, b));
        upper[k] = asFloats(oddLanes(a, b));
        butterflies(lower[k], upper[k], w.s4);
    }
    for (int k = 0; k < 4; ++k) {
        store(out[k], asFloats(swapMiddleLanes(asComplexLanes(lower[k]))));
        store(out[k] + 8, asFloats(swapMiddleLanes(asComplexLanes(upper[k]))));
    }
}

constexpr int kReverse3[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The rows of the source tile (row x at src + x * srcStride) are read as columns, and the transform of
// column c becomes row rev c of the destination tile.
FFT_INLINE void transformTile(const float* src, Index srcStride, float* dst, Index dstStride,
                              const FirstPasses& w) {
    for (int half = 0; half < 2; ++half) {
        Doubles4 rows[8];
        for (int x = 0; x < 8; ++x) {
            rows[x] = asComplexLanes(load(src + x * srcStride + 8 * half));
        }
        transpose(rows);
        transpose(rows + 4);
        float* out[4];
        for (int k = 0; k < 4; ++k) {
            out[k] = dst + kReverse3[4 * half + k] * dstStride;
        }
        transformColumns(rows, rows + 4, out, w);
    }
}

FFT_INLINE Index reverseBits(Index value, int bits) {
    Index reversed = 0;
    for (int b = 0; b < bits; ++b) {
        reversed = (reversed << 1) | (value & 1);
        value >>= 1;
    }
    return reversed;
}

FFT_INLINE void reorderWithFirstPasses(float* c, Index nn, int isign) {
    const FirstPasses w = firstPassTwiddles(isign);
    const int middleBits = std::countr_zero(static_cast<std::uint64_t>(nn)) - 6;
    const Index rowStride = nn / 4;
    alignas(32) float saved[8 * 16];
    for (Index y = 0; y < (Index{1} << middleBits); ++y) {
        const Index partner = reverseBits(y, middleBits);
        if (partner < y) {
            continue;
        }
        float* tile = c + 16 * y;
        for (int x = 0; x < 8; ++x) {
            std::memcpy(saved + 16 * x, tile + x * rowStride, 16 * sizeof(float));
        }
        float* partnerTile = c + 16 * partner;
        if (partner != y) {
            transformTile(partnerTile, rowStride, tile, rowStride, w);
        }
        transformTile(saved, 16, partnerTile, rowStride, w);
    }
}

// ---------------------------------------------------------------------------------------------------
// Middle and last passes.

FFT_INLINE void middlePass(float* c, Index nn, Index s, int isign) {
    FactorStream factors(passRotation(s, isign));
    for (Index t = 0; t < s; t += 4) {
        const Twiddles4 w = spread(factors.take());
        for (Index b = t; b < nn; b += 2 * s) {
            butterfliesAt(c + 2 * b, c + 2 * (b + s), w);
        }
    }
}

// Values of an extra recurrence, kept while the last passes run: value k at re[k], im[k], for the
// groups of four that fit in count.
struct KeptFactors {
    Rotation rotation;
    double* re;
    double* im;
    Index count;
};

constexpr int kLastPasses = 3;
constexpr int kExtraLane = 3;

FFT_INLINE RotationLanes lastPassLanes(Index nn, int isign, const Rotation& extra) {
    const Rotation r0 = passRotation(nn / 8, isign);
    const Rotation r1 = passRotation(nn / 4, isign);
    const Rotation r2 = passRotation(nn / 2, isign);
    return {Doubles4{r0.wr, r1.wr, r2.wr, extra.wr}, Doubles4{r0.wi, r1.wi, r2.wi, extra.wi},
            Doubles4{r0.alpha, r1.alpha, r2.alpha, extra.alpha},
            Doubles4{r0.beta, r1.beta, r2.beta, extra.beta}};
}

// Four consecutive steps of the four lanes: step q of lane j is re[q][j], im[q][j].
struct LaneSteps {
    double re[4][4];
    double im[4][4];
};

FFT_INLINE void nextSteps(RotationLanes& lanes, LaneSteps& steps) {
    for (int q = 0; q < 4; ++q) {
        std::memcpy(steps.re[q], &lanes.wr, sizeof lanes.wr);
        std::memcpy(steps.im[q], &lanes.wi, sizeof lanes.wi);
        lanes.advance();
    }
}

FFT_INLINE Factors4 laneFactors(const LaneSteps& steps, int lane) {
    return {Doubles4{steps.re[0][lane], steps.re[1][lane], steps.re[2][lane], steps.re[3][lane]},
            Doubles4{steps.im[0][lane], steps.im[1][lane], steps.im[2][lane], steps.im[3][lane]}};
}

FFT_INLINE void keep(KeptFactors* kept, Index first, const LaneSteps& steps) {
    if (kept == nullptr || first + 4 > kept->count) {
        return;
    }
    const Factors4 f = laneFactors(steps, kExtraLane);
    std::memcpy(kept->re + first, &f.re, sizeof f.re);
    std::memcpy(kept->im + first, &f.im, sizeof f.im);
}

// The passes of half-length nn/8, nn/4 and nn/2, interleaved one group of four indices at a time, each
// pass one group behind the pass whose results it reads. At step i pass j does its group i - j.
FFT_INLINE void lastPasses(float* c, Index nn, int isign, KeptFactors* kept) {
    const Rotation extra = kept != nullptr ? kept->rotation : Rotation{1.0, 0.0, 0.0, 0.0};
    RotationLanes lanes = lastPassLanes(nn, isign, extra);
    LaneSteps recent[4];
    const Index steps = nn / 8 + kLastPasses - 1;
    for (Index i = 0; i < steps; ++i) {
        nextSteps(lanes, recent[i % 4]);
        keep(kept, 4 * i, recent[i % 4]);
        for (int j = 0; j < kLastPasses; ++j) {
            const Index s = (nn / 8) << j;
            const Index group = i - j;
            if (group < 0 || 4 * group >= s) {
                continue;
            }
            const Twiddles4 w = spread(laneFactors(recent[group % 4], j));
            for (Index b = 4 * group; b < nn; b += 2 * s) {
                butterfliesAt(c + 2 * b, c + 2 * (b + s), w);
            }
        }
    }
}

// FOUR1 on the values from c on; `kept`, if given, receives the extra recurrence's values (only
// transforms of kTiledMinimum points or more run the last passes that produce them).
FFT_INLINE void transformComplex(float* c, Index nn, int isign, KeptFactors* kept) {
    if (nn < kTiledMinimum) {
        reorder(c, nn);
        plainPasses(c, nn, isign);
        return;
    }
    reorderWithFirstPasses(c, nn, isign);
    for (Index s = 8; s < nn / 8; s *= 2) {
        middlePass(c, nn, s, isign);
    }
    lastPasses(c, nn, isign, kept);
}

// Iterations k .. k+3 at once: their bins k .. k+3 and mirrors h-k-3 .. h-k (read in reverse).
struct UntangleGroup {
    float* forward;
    float* mirror;
    Floats8 arBr;
    Floats8 biAi;
};

FFT_INLINE UntangleGroup halfSums(float* c, Index h, Index k, float c2) {
    UntangleGroup g{c + 2 * k, c + 2 * (h - k - 3), {}, {}};
    const Floats8 f = load(g.forward);
    const Floats8 m = load(g.mirror);
    const Floats8 x12 = __builtin_shufflevector(f, f, 0, 2, 4, 6, 1, 3, 5, 7);
    const Floats8 x34 = __builtin_shufflevector(m, m, 6, 4, 2, 0, 7, 5, 3, 1);
    g.arBr = (x12 + x34) * Floats8{kC1, kC1, kC1, kC1, -c2, -c2, -c2, -c2};
    g.biAi = (x12 - x34) * Floats8{c2, c2, c2, c2, kC1, kC1, kC1, kC1};
    return g;
}

FFT_INLINE void combine(const UntangleGroup& g, const Factors4& w) {
    const Doubles4 ar = widenLow(g.arBr);
    const Doubles4 br = widenHigh(g.arBr);
    const Doubles4 bi = widenLow(g.biAi);
    const Doubles4 ai = widenHigh(g.biAi);
    const Floats8 y12 = narrow(ar + w.re * br - w.im * bi, ai + w.re * bi + w.im * br);
    const Floats8 y34 = narrow(ar - w.re * br + w.im * bi, -ai + w.re * bi + w.im * br);
    store(g.forward, __builtin_shufflevector(y12, y12, 0, 4, 1, 5, 2, 6, 3, 7));
    store(g.mirror, __builtin_shufflevector(y34, y34, 3, 7, 2, 6, 1, 5, 0, 4));
}

FFT_INLINE void untangleFour(float* c, Index h, Index k, const Factors4& w, float c2) {
    combine(halfSums(c, h, k, c2), w);
}

// Iterations k .. k+7, as two groups of four side by side.
FFT_INLINE void untangleEight(float* c, Index h, Index k, const Factors4& w0, const Factors4& w1, float c2) {
    const UntangleGroup g0 = halfSums(c, h, k, c2);
    const UntangleGroup g1 = halfSums(c, h, k + 4, c2);
    combine(g0, w0);
    combine(g1, w1);
}

// All iterations, in groups of four; `factorsFrom(k)` gives the factors of iterations k .. k+3.
template <class FactorSource>
FFT_INLINE void untangle(float* c, Index h, float c2, FactorSource factorsFrom) {
    Index k = 1;
    for (; k + 7 < h / 2; k += 8) {
        const Factors4 w0 = factorsFrom(k);
        const Factors4 w1 = factorsFrom(k + 4);
        untangleEight(c, h, k, w0, w1, c2);
    }
    for (; k < h / 2; k += 4) {
        const Factors4 w = factorsFrom(k);
        if (k + 3 < h / 2) {
            untangleFour(c, h, k, w, c2);
            continue;
        }
        for (Index q = 0; k + q < h / 2; ++q) {
            untangleOne(c, h, k + q, w.re[q], w.im[q], c2);
        }
    }
}

FFT_INLINE void untangleWithRecurrence(float* c, Index h, double theta, float c2) {
    FactorStream stream(untangleRotation(theta));
    untangle(c, h, c2, [&stream](Index) { return stream.take(); });
}

FFT_INLINE void complexTransform(float* c, Index nn, int isign) {
    transformComplex(c, nn, isign, nullptr);
}

// Forward: the half-length complex transform, then untangling. Up to 4096 samples the untangling
// factors come from the fourth lane of the last passes, so their recurrence costs nothing extra.
FFT_INLINE void forwardWithUntangling(float* c, Index h, double theta) {
    if (h < kTiledMinimum || h / 2 > kUntangleTableSize) {
        transformComplex(c, h, 1, nullptr);
        untangleWithRecurrence(c, h, theta, -0.5f);
        return;
    }
    double re[kUntangleTableSize + kTableSlack];
    double im[kUntangleTableSize + kTableSlack];
    KeptFactors kept{untangleRotation(theta), re, im, kUntangleTableSize + kTableSlack};
    transformComplex(c, h, 1, &kept);
    untangle(c, h, -0.5f, [&re, &im](Index k) {
        Factors4 f;
        std::memcpy(&f.re, re + k - 1, sizeof f.re);
        std::memcpy(&f.im, im + k - 1, sizeof f.im);
        return f;
    });
}

FFT_INLINE void untangleBackward(float* c, Index h, double theta) {
    untangleWithRecurrence(c, h, theta, 0.5f);
}

#else

FFT_INLINE void complexTransform(float* c, Index nn, int isign) {
    reorder(c, nn);
    plainPasses(c, nn, isign);
}

FFT_INLINE void forwardWithUntangling(float* c, Index h, double theta) {
    complexTransform(c, h, 1);
    untangleOneByOne(c, h, theta, -0.5f);
}

FFT_INLINE void untangleBackward(float* c, Index h, double theta) {
    untangleOneByOne(c, h, theta, 0.5f);
}

#endif

// ---------------------------------------------------------------------------------------------------
// The routines.

FFT_INLINE void TransformComplex(std::int32_t nn, float* data, std::int16_t isign) {
    complexTransform(data + 1, nn, isign);
}

FFT_INLINE void TransformReal(std::int32_t n, float* data, std::int16_t isign, double pi) {
    float* c = data + 1;
    const Index h = n / 2;
    const double theta = pi / static_cast<double>(h);
    if (isign == 1) {
        forwardWithUntangling(c, h, theta);
        const float t = c[0];
        c[0] = t + c[1];
        c[1] = t - c[1];
        return;
    }
    untangleBackward(c, h, -theta);
    const float t = c[0];
    c[0] = kC1 * (t + c[1]);
    c[1] = kC1 * (t - c[1]);
    complexTransform(c, h, -1);
}

}  // namespace
}  // namespace fft

#undef FFT_INLINE
