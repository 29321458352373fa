// SPDX-License-Identifier: GPL-3.0-or-later
// libFFT.so as a program outside Tavik sees it: loaded with dlopen, FOUR1 and REALFT found by name,
// and their results the same, to the bit, as those of the routines compiled into the program.
#include "tavik/FFT.h"
#include "FftRoutines.h"
#include "FftTestData.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using Four1Routine = decltype(&FOUR1);
using RealftRoutine = decltype(&REALFT);

// Opens the shared library once for the whole suite, looks both entry points up again before each
// test, and calls them through pointers typed from the header's declarations. Two tests run a
// loaded routine and its compiled-in counterpart on copies of one array and compare every bit,
// guards included. The last one passes arguments the routines must refuse and expects no element
// to change.
class LoadedFftLibrary : public ::testing::Test {
protected:
    // RTLD_NOW resolves every function at once, so an undefined symbol fails the load here instead
    // of a later call. A failure leaves handle_ null for SetUp to report.
    static void SetUpTestSuite() { handle_ = dlopen(FFT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL); }
    static void TearDownTestSuite() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }

    void SetUp() override {
        // Has to come before dlsym: with glibc a null handle means RTLD_DEFAULT, and the search
        // would go through the program's own symbols.
        ASSERT_NE(handle_, nullptr) << dlerror();
        four1_ = reinterpret_cast<Four1Routine>(dlsym(handle_, "FOUR1"));
        realft_ = reinterpret_cast<RealftRoutine>(dlsym(handle_, "REALFT"));
        ASSERT_NE(four1_, nullptr);
        ASSERT_NE(realft_, nullptr);
    }

    static inline void* handle_ = nullptr;
    Four1Routine four1_ = nullptr;
    RealftRoutine realft_ = nullptr;
};

TEST_F(LoadedFftLibrary, Four1GivesTheCompiledInResults) {
    for (const std::int32_t nn : {1, 2, 64, 1024, 8192}) {
        for (const std::int16_t isign : {1, -1}) {
            SCOPED_TRACE("nn " + std::to_string(nn) + " isign " + std::to_string(isign));
            RoutineArray loaded(2 * std::int64_t{nn});
            FillUniform(loaded, static_cast<unsigned>(nn));
            RoutineArray compiledIn = loaded;
            four1_(nn, loaded.data(), isign);
            fft::Four1(nn, compiledIn.data(), isign);
            EXPECT_TRUE(loaded.sameBits(compiledIn));
        }
    }
}

TEST_F(LoadedFftLibrary, RealftGivesTheCompiledInResultsWithTheLibrarysPi) {
    for (const std::int32_t n : {2, 8, 256, 4096, 16384}) {
        for (const std::int16_t isign : {1, -1, 0}) {
            SCOPED_TRACE("n " + std::to_string(n) + " isign " + std::to_string(isign));
            RoutineArray loaded(n);
            FillUniform(loaded, static_cast<unsigned>(n));
            RoutineArray compiledIn = loaded;
            realft_(n, loaded.data(), isign);
            fft::RealFt(n, compiledIn.data(), isign, fft::kLibraryPi);
            EXPECT_TRUE(loaded.sameBits(compiledIn));
        }
    }
}

TEST_F(LoadedFftLibrary, InvalidCountsLeaveTheArrayUntouched) {
    RoutineArray a(64);
    FillUniform(a, 1);
    const RoutineArray before = a;
    // Neither 24 nor 48 is a power of two, 0 is no direction for FOUR1, and 1 is too short for
    // REALFT.
    four1_(24, a.data(), 1);
    four1_(8, a.data(), 0);
    realft_(1, a.data(), 1);
    realft_(48, a.data(), 1);
    EXPECT_TRUE(a.sameBits(before));
}

}  // namespace
