// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks captured from the private PulseAudio server's null sink, with known signals played into it.
#include "DurationsForTest.h"
#include "ScriptedDialogs.h"
#include "SoundSupport.h"
#include "TonePlayer.h"
#include "spectrum/AudioBusy.h"
#include "spectrum/AudioCapture.h"
#include "spectrum/SpectrumComputation.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Runs events until `done` holds or a generous time passes.
bool WaitFor(const std::function<bool()>& done, int seconds = 20) {
    // The limit is in milliseconds. The condition is tested before the deadline, so one that
    // already holds returns true without running a single event.
    QDeadlineTimer deadline(seconds * 1000);
    while (!done() && !deadline.hasExpired()) {
        // Each pass runs a nested event loop for about 5 ms, so timers and queued callbacks are
        // delivered on this thread between two tests of the condition.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Asked once more, so a condition met during the last pass still counts although the time is
    // up.
    return done();
}

TEST(ConvertBlockTest, EachLayoutKeepsTheFirstChannelUnscaledAndLeavesElementZero) {
    struct Case {
        const char* what;
        WaveFormat format;
        std::vector<std::uint8_t> audio;
        std::vector<float> elements;  // 1 .. n
    };
    // The 16-bit rows are written low byte first: 0x00, 0x80 is 0x8000, which is -32768, and 0xFF,
    // 0x7F is 32767. In the stereo rows the second channel holds different values, so taking the
    // wrong one shows.
    const Case cases[] = {
        {"8-bit mono, unsigned, not re-centred", PcmFormat(11025, 8, 1), {0, 128, 255, 7}, {0, 128, 255, 7}},
        {"16-bit mono, signed little-endian", PcmFormat(11025, 16, 1), {0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF},
         {-32768, 32767, -1}},
        {"8-bit stereo, the first channel", PcmFormat(22050, 8, 2), {10, 200, 20, 201, 30, 202}, {10, 20, 30}},
        {"16-bit stereo, the first channel", PcmFormat(44100, 16, 2), {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0x01, 0x00},
         {0x1234, -32768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto n = static_cast<std::int32_t>(c.elements.size());
        // One element more on each side than the block fills. Both hold -7, a value no row
        // expects, so a write before or past elements 1 to n is noticed.
        std::vector<float> samples(static_cast<std::size_t>(n) + 2, -7.0f);
        ConvertBlock(c.audio, n, c.format, samples.data());
        EXPECT_EQ(samples[0], -7.0f);
        EXPECT_EQ(std::vector<float>(samples.begin() + 1, samples.begin() + 1 + n), c.elements);
        EXPECT_EQ(samples[static_cast<std::size_t>(n) + 1], -7.0f);
    }
}

// The real sound input, counting the record streams it opens.
class CountingWaveIn : public PulseWaveIn {
public:
    WaveInResult openStream(const WaveFormat& format, std::size_t blockBytes,
                            std::unique_ptr<WaveInStream>& stream) override {
        // Counted before the real open, so an attempt that fails counts too.
        ++opened;
        return PulseWaveIn::openStream(format, blockBytes, stream);
    }
    int opened = 0;
};

// The whole program's pieces for capture: the real sound input on the private server, the device
// flag and scripted boxes.
struct CaptureRig {
    CaptureRig() : capture(waveIn, busy, dialogs) {}

    // One block captured; the result, or 1 when none came.
    int captureBlock(std::int32_t n, const WaveFormat& format) {
        // A new buffer for each block: n samples plus element 0, which the conversion leaves
        // alone. The -7 fill shows afterwards what was never written.
        samples = std::make_shared<std::vector<float>>(static_cast<std::size_t>(n) + 1, -7.0f);
        int result = 1;
        QObject context;
        capture.CaptureBlock(n, format, samples, &context, [&result](int outcome) { result = outcome; });
        // The outcome of the wait is not looked at: on a timeout the result is still 1, which
        // matches neither the 0 of a good block nor the -1 of a failed one.
        WaitFor([&] { return result != 1; });
        return result;
    }
    std::vector<float> values() const { return {samples->begin() + 1, samples->end()}; }

    // The input, the flag and the dialogs are declared before the capture that is built from them,
    // so they exist before it and are destroyed after it.
    CountingWaveIn waveIn;
    AudioBusy busy;
    ScriptedDialogs dialogs;
    AudioCapture capture;
    std::shared_ptr<std::vector<float>> samples;
};

TEST(AudioCaptureTest, AToneOnABinIsThePeakOfTheComputedSpectrum) {
    constexpr int kRate = 11025;
    constexpr std::int32_t kN = 512;
    constexpr int kBin = 40;
    // 40 * 11025 / 512 is about 861.3 Hz, exactly 40 periods in a block, so the tone falls on one
    // bin instead of spreading over its neighbours.
    const TonePlayer tone(kBin * static_cast<double>(kRate) / kN, kRate, 12000, 12000);
    ASSERT_EQ(tone.error(), "");
    CaptureRig rig;
    ASSERT_EQ(rig.captureBlock(kN, PcmFormat(kRate, 16, 1)), 0) << rig.dialogs.messages().join(' ').toStdString();
    EXPECT_EQ((*rig.samples)[0], -7.0f);
    ComputeSpectrum(kN, rig.samples->data(), SpectrumScale::ToPeak);
    // The spectrum replaces the samples in the same buffer. The search covers elements 1 to 256,
    // with bin 0 in element 1, so bin 40 is expected in element 41.
    const auto peak = std::max_element(rig.samples->begin() + 1, rig.samples->begin() + 1 + kN / 2);
    EXPECT_EQ(peak - rig.samples->begin(), kBin + 1);
    EXPECT_EQ(*peak, 1.0f);
    EXPECT_FALSE(rig.busy.isSet());
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

// A sine continues across the joins: each sample follows from the two before it.
TEST(AudioCaptureTest, BlocksThatFollowOnAreOneUnbrokenRecording) {
    constexpr double kHz = 440;
    constexpr int kRate = 11025;
    constexpr std::int32_t kN = 256;
    const TonePlayer tone(kHz, kRate, 8000, 8000);
    CaptureRig rig;
    rig.capture.keepStreamOpen(true, WaveInStream::Start::AfterLast);
    std::vector<float> recording;
    for (int block = 0; block < 4; ++block) {
        ASSERT_EQ(rig.captureBlock(kN, PcmFormat(kRate, 16, 1)), 0);
        const std::vector<float> values = rig.values();
        recording.insert(recording.end(), values.begin(), values.end());
    }
    // For a sampled sine, s[k] = 2 cos(w) s[k-1] - s[k-2], where w is the phase step per sample.
    // Here the factor is about 1.937, whatever phase the recording starts at.
    const double twiceCos = 2 * std::cos(2 * M_PI * kHz / kRate);
    const auto residual = [&](std::size_t k) {
        return std::abs(recording[k] - (twiceCos * recording[k - 1] - recording[k - 2]));
    };
    // The joins are at samples 256, 512 and 768. Only the residuals at the join and one after it
    // mix samples of both blocks. Rounding to whole numbers adds about 2 at most, well below the
    // limit of 60.
    for (std::size_t join = kN; join < recording.size(); join += kN) {
        EXPECT_LT(residual(join), 60.0) << "a gap before sample " << join;
        EXPECT_LT(residual(join + 1), 60.0) << "a gap before sample " << join;
    }
}

TEST(AudioCaptureTest, AKeptStreamIsGivenUpToAnotherUserOfTheDeviceAndOpenedAgainAfter) {
    CaptureRig rig;
    rig.capture.keepStreamOpen(true, WaveInStream::Start::AfterLast);
    const WaveFormat format = PcmFormat(11025, 8, 1);
    ASSERT_EQ(rig.captureBlock(256, format), 0);
    ASSERT_EQ(rig.captureBlock(256, format), 0);
    EXPECT_EQ(rig.waveIn.opened, 1);

    // A player asks while a block is read; it has the device when the block is in.
    bool playing = false;
    QObject player;
    int result = 1;
    QObject display;
    rig.capture.CaptureBlock(256, format, rig.samples, &display, [&result](int outcome) { result = outcome; });
    // Asked after the capture has been started and before any event runs, so the request meets a
    // device already in use.
    rig.busy.AcquireAudio(AudioUse::Playback, &player, [&playing] { playing = true; });
    ASSERT_TRUE(WaitFor([&] { return result != 1; }));
    EXPECT_TRUE(playing);
    // Released before the next capture, which would otherwise wait for the device until the rig's
    // wait ran out.
    rig.busy.ReleaseAudio();
    ASSERT_EQ(rig.captureBlock(256, format), 0);
    // The second open shows that the kept stream was closed for the player and not reused.
    EXPECT_EQ(rig.waveIn.opened, 2);
}

TEST(AudioCaptureTest, StereoKeepsTheFirstChannel) {
    CaptureRig rig;
    // The first channel is silent and only the second carries the tone, so a mix or a swap of
    // channels would show as large values.
    const TonePlayer rightOnly(1000, 44100, 0, 16000);
    ASSERT_EQ(rig.captureBlock(1024, PcmFormat(44100, 16, 2)), 0);
    const std::vector<float> values = rig.values();
    // Compared by magnitude, so a negative peak counts as well; the value found keeps its sign.
    const float loudest = *std::max_element(values.begin(), values.end(),
                                            [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(loudest), 100.0f);
}

TEST(AudioCaptureTest, SilenceIsMidScaleIn8Bits) {
    CaptureRig rig;
    ASSERT_EQ(rig.captureBlock(512, PcmFormat(11025, 8, 1)), 0);
    for (float value : rig.values()) {
        EXPECT_NEAR(value, 128.0f, 2.0f);
    }
}

TEST(AudioCaptureTest, ACaptureAskedWhileTheDeviceIsHeldStartsWhenItIsReleased) {
    CaptureRig rig;
    QObject player;
    bool playing = false;
    rig.busy.AcquireAudio(AudioUse::Playback, &player, [&playing] { playing = true; });
    // No event has run since the request, so a free device is granted within the call itself.
    ASSERT_TRUE(playing);

    int result = 1;
    QObject display;
    auto samples = std::make_shared<std::vector<float>>(257, -7.0f);
    rig.capture.CaptureBlock(256, PcmFormat(11025, 8, 1), samples, &display, [&result](int outcome) { result = outcome; });
    int ticks = 0;
    QTimer windowEvents;
    QObject::connect(&windowEvents, &QTimer::timeout, [&ticks] { ++ticks; });
    windowEvents.start(10);
    // Thirty ticks of 10 ms are some 300 ms, while 256 samples at 11025 Hz last about 23 ms: a
    // capture that had not waited would have had time to finish. The ticks also need the event
    // loop to keep running meanwhile.
    WaitFor([&] { return ticks >= 30; });
    EXPECT_EQ(result, 1) << "the capture did not wait for the device";
    EXPECT_EQ((*samples)[1], -7.0f);

    rig.busy.ReleaseAudio();
    ASSERT_TRUE(WaitFor([&] { return result != 1; }));
    EXPECT_EQ(result, 0);
    EXPECT_NEAR((*samples)[1], 128.0f, 2.0f);
    EXPECT_FALSE(rig.busy.isSet());
}

// The two seconds shortened; DurationsTest checks the program's own.
TEST(AudioCaptureTest, ABlockThatNeverComesFailsAfterItsLengthAndTwoSecondsWithOneMessage) {
    // Set before the rig is built and, being declared first, undone only after the rig is gone.
    const DurationsForTest durations({.soundGrace = 300ms});
    const StalledSource stalled;
    ASSERT_TRUE(stalled.ready());
    CaptureRig rig;
    // The block lasts about 46 ms and the grace is 300 ms, far below the 20 s of the rig's own
    // wait, so the -1 is the capture's answer and not a timeout of the test.
    EXPECT_EQ(rig.captureBlock(512, PcmFormat(11025, 16, 1)), -1);
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    EXPECT_TRUE(rig.dialogs.messages().front().startsWith("The sound input did not answer within 0.3 s"))
        << rig.dialogs.messages().front().toStdString();
    EXPECT_FALSE(rig.busy.isSet());
    const std::vector<float> untouched(512, -7.0f);
    EXPECT_EQ(rig.values(), untouched);
}

}  // namespace
