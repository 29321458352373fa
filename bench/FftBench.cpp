// SPDX-License-Identifier: GPL-3.0-or-later
// REALFT (forward) and FOUR1 at N = 256 .. 8192, side by side with FFTW 3's single-precision plans
// (r2c and c2c, FFTW_MEASURE) and with the plain transcription of the routines' steps. After the
// run it prints each time as a ratio to FFTW's.
//
// The routines work in place, so each iteration of theirs first copies the input back (the copy is
// timed on its own as "Copy" and is part of their figures); FFTW's plans run out of place on an input
// they leave as it is. The copy is a plain loop: glibc's memcpy switches to "rep movsb" above a few
// kilobytes, which some virtual machines run many times slower than the transform itself.
#include "FftRoutines.h"
#include "Transcription.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSmallest = 256;
constexpr int kLargest = 8192;

std::vector<float> RandomValues(std::size_t count) {
    std::mt19937 random(static_cast<unsigned>(count));
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& v : values) {
        v = uniform(random);
    }
    return values;
}

[[gnu::noinline, gnu::optimize("no-tree-loop-distribute-patterns")]] void CopyValues(
    const std::vector<float>& from, std::vector<float>& to) {
    constexpr std::size_t kBlock = 8;
    std::size_t k = 0;
    for (; k + kBlock <= from.size(); k += kBlock) {
        std::memcpy(to.data() + k, from.data() + k, kBlock * sizeof(float));
    }
    for (; k < from.size(); ++k) {
        to[k] = from[k];
    }
}

// The input as the routines take it (element 0 first) and a working copy they transform.
struct InPlaceData {
    explicit InPlaceData(std::size_t values) : input(RandomValues(values + 1)), work(input) {}
    void restore() { CopyValues(input, work); }
    std::vector<float> input;
    std::vector<float> work;
};

template <class Transform>
void RunInPlace(benchmark::State& state, std::size_t values, Transform transform) {
    InPlaceData data(values);
    for (auto _ : state) {
        data.restore();
        transform(data.work.data());
        benchmark::ClobberMemory();
    }
}

void Copy(benchmark::State& state) {
    RunInPlace(state, static_cast<std::size_t>(state.range(0)), [](float*) {});
}

void RealftRoutine(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    RunInPlace(state, n, [n](float* d) { fft::RealFt(n, d, 1, fft::kLibraryPi); });
}

void RealftTranscription(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    RunInPlace(state, n, [n](float* d) { TranscribedRealFt(n, d, 1, fft::kLibraryPi); });
}

void Four1Routine(benchmark::State& state) {
    const auto nn = static_cast<std::int32_t>(state.range(0));
    RunInPlace(state, 2 * static_cast<std::size_t>(nn), [nn](float* d) { fft::Four1(nn, d, 1); });
}

void Four1Transcription(benchmark::State& state) {
    const auto nn = static_cast<std::int32_t>(state.range(0));
    RunInPlace(state, 2 * static_cast<std::size_t>(nn), [nn](float* d) { TranscribedFour1(nn, d, 1); });
}

void RealftFftw(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    const std::vector<float> values = RandomValues(n);
    std::memcpy(in, values.data(), values.size() * sizeof(float));
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}

void Four1Fftw(benchmark::State& state) {
    const auto nn = static_cast<int>(state.range(0));
    fftwf_complex* in = fftwf_alloc_complex(nn);
    fftwf_complex* out = fftwf_alloc_complex(nn);
    fftwf_plan plan = fftwf_plan_dft_1d(nn, in, out, FFTW_BACKWARD, FFTW_MEASURE);
    const std::vector<float> values = RandomValues(2 * static_cast<std::size_t>(nn));
    std::memcpy(in, values.data(), values.size() * sizeof(float));
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}

// 1024 steps of the twiddle recurrence, w_r' = (w_r alpha - w_i beta) + w_r and so on. Each step needs
// the one before, so this is their latency: the pace of any pass with too little work beside its
// recurrence, and the reason the last passes run interleaved.
void RecurrenceSteps(benchmark::State& state) {
    const double alpha = -2.0e-7;
    const double beta = 6.0e-4;
    double wr = 1.0;
    double wi = 0.0;
    for (auto _ : state) {
        for (int step = 0; step < 1024; ++step) {
            const double w = wr;
            wr = (wr * alpha - wi * beta) + wr;
            wi = (wi * alpha + w * beta) + wi;
        }
        benchmark::DoNotOptimize(wr);
        benchmark::DoNotOptimize(wi);
    }
}

BENCHMARK(RecurrenceSteps);
BENCHMARK(Copy)->RangeMultiplier(2)->Range(kSmallest, 2 * kLargest);
BENCHMARK(RealftRoutine)->RangeMultiplier(2)->Range(kSmallest, kLargest);
BENCHMARK(RealftFftw)->RangeMultiplier(2)->Range(kSmallest, kLargest);
BENCHMARK(RealftTranscription)->RangeMultiplier(2)->Range(kSmallest, kLargest);
BENCHMARK(Four1Routine)->RangeMultiplier(2)->Range(kSmallest, kLargest);
BENCHMARK(Four1Fftw)->RangeMultiplier(2)->Range(kSmallest, kLargest);
BENCHMARK(Four1Transcription)->RangeMultiplier(2)->Range(kSmallest, kLargest);

// Collects the times of the run and prints them as ratios to FFTW's, size by size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const std::size_t slash = name.find('/');
            if (slash == std::string::npos) {
                continue;
            }
            times_[name.substr(0, slash)][std::stoi(name.substr(slash + 1))] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        printRatios("REALFT", "Realft");
        printRatios("FOUR1", "Four1");
    }

private:
    void printRatios(const char* title, const std::string& prefix) {
        std::printf("\n%s, time / FFTW's time (copy included)\n%8s %10s %12s %10s %14s\n", title, "N",
                    "FFTW ns", "routine ns", "routine", "transcription");
        for (const auto& [n, fftw] : times_[prefix + "Fftw"]) {
            const double routine = times_[prefix + "Routine"][n];
            const double transcription = times_[prefix + "Transcription"][n];
            std::printf("%8d %10.0f %12.0f %9.2fx %13.2fx\n", n, fftw, routine, routine / fftw,
                        transcription / fftw);
        }
    }

    std::map<std::string, std::map<int, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
