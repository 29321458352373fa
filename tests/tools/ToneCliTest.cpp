// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-tone run as the demo runs it, heard through the sound input the analyser captures with.
#include "SoundSupport.h"
#include "platform/WaveIn.h"
#include "spectrum/AudioCapture.h"
#include "spectrum/SpectrumComputation.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace std::chrono_literals;

class ToneCli : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            << "PULSE_SERVER is not set: run the tests through ctest, which starts a private PulseAudio "
               "server for each (or source scripts/pulse-server and call tavik_pulse_start)";
    }

    // Starts it and waits for the word that it plays.
    static testing::AssertionResult startPlaying(QProcess& tone, const QStringList& arguments) {
        tone.start(QStringLiteral(TONE_PROGRAM), arguments);
        if (!tone.waitForReadyRead(10000)) {
            return testing::AssertionFailure() << tone.readAllStandardError().toStdString();
        }
        const QByteArray said = tone.readAllStandardOutput();
        if (!said.startsWith("tavik-tone: playing ")) {
            return testing::AssertionFailure() << "it said: " << said.toStdString();
        }
        return testing::AssertionSuccess();
    }

    // Runs to its end; its exit code, or -1 when it does not end by itself in time.
    static int run(QProcess& tone, const QStringList& arguments) {
        tone.start(QStringLiteral(TONE_PROGRAM), arguments);
        if (!tone.waitForFinished(20000) || tone.exitStatus() != QProcess::NormalExit) {
            tone.kill();
            tone.waitForFinished();
            return -1;
        }
        return tone.exitCode();
    }
};

// The server's playback streams, one a line with its sample spec.
QByteArray SinkInputs() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {"list", "short", "sink-inputs"});
    pactl.waitForFinished(10000);
    return pactl.readAllStandardOutput();
}

// 16-bit mono from the default source, the null sink's monitor: elements 1 .. n.
std::vector<float> CaptureBlock(std::int32_t n, int rate) {
    const WaveFormat format = PcmFormat(rate, 16, 1);
    PulseWaveIn waveIn;
    std::unique_ptr<WaveInStream> stream;
    const auto bytes = static_cast<std::size_t>(n) * 2;
    const WaveInResult opened = waveIn.openStream(format, bytes, stream);
    EXPECT_EQ(opened.code, 0) << opened.text;
    std::vector<float> samples(static_cast<std::size_t>(n) + 1, 0.0f);
    if (stream) {
        std::vector<std::uint8_t> audio;
        const WaveInResult read = stream->readBlock(bytes, audio, 5s);
        EXPECT_EQ(read.code, 0) << read.text;
        if (audio.size() == bytes) {
            ConvertBlock(audio, n, format, samples.data());
        }
    }
    return samples;
}

TEST_F(ToneCli, PlaysTheToneTheAnalyserSeesAtItsBinUntilSignalled) {
    struct Case {
        QStringList arguments;
        double hz;
        double peak;         // in sample units
        const char* stream;  // its sample spec as the server lists it
        int signal;
    };
    const Case cases[] = {
        {{"1000"}, 1000, 0.25 * 32767, "s16le 2ch 44100Hz", SIGTERM},
        {{"--rate", "22050", "--amplitude", "0.5", "--sink", "tavik_null", "2500"}, 2500, 0.5 * 32767,
         "s16le 2ch 22050Hz", SIGINT},
    };
    constexpr int kRate = 44100;
    constexpr std::int32_t kN = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess tone;
        ASSERT_TRUE(startPlaying(tone, c.arguments));
        EXPECT_TRUE(SinkInputs().contains(c.stream)) << SinkInputs().toStdString();

        std::vector<float> samples = CaptureBlock(kN, kRate);
        const float loudest = *std::max_element(samples.begin() + 1, samples.end(),
                                                [](float a, float b) { return std::abs(a) < std::abs(b); });
        EXPECT_NEAR(std::abs(loudest), c.peak, 0.1 * c.peak);
        ComputeSpectrum(kN, samples.data(), SpectrumScale::ToPeak);
        const auto peak = std::max_element(samples.begin() + 1, samples.begin() + 1 + kN / 2);
        EXPECT_EQ(peak - samples.begin() - 1, std::lround(c.hz * kN / kRate));

        ::kill(static_cast<pid_t>(tone.processId()), c.signal);
        ASSERT_TRUE(tone.waitForFinished(10000));
        EXPECT_EQ(tone.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tone.exitCode(), 0);
    }
}

// The root mean square of elements 1 .. n, a fraction of full scale.
double Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(samples.size() - 1)) / 32767;
}

// The largest correlation of elements 1 .. n with themselves shifted by 1 .. n/2 samples, against
// their energy: near 0 for white noise, near 1 at some lag for noise that repeats.
double LargestSelfCorrelation(const std::vector<float>& samples) {
    const std::size_t n = samples.size() - 1;
    double energy = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        energy += static_cast<double>(samples[i]) * samples[i];
    }
    double largest = 0;
    for (std::size_t lag = 1; lag <= n / 2; ++lag) {
        double sum = 0;
        for (std::size_t i = 1; i + lag <= n; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i + lag];
        }
        largest = std::max(largest, std::abs(sum) / energy);
    }
    return largest;
}

TEST_F(ToneCli, PlaysNoiseAloneOrUnderTheToneAtTheLevelAsked) {
    struct Case {
        QStringList arguments;
        double hz;         // the tone's, 0 for noise alone
        double rms;        // of the captured block, a fraction of full scale
        double atTheRail;  // the share of samples clipped at full scale
    };
    const Case cases[] = {
        {{"--noise", "0.1"}, 0, 0.1, 0},
        {{"--noise", "0.05", "0"}, 0, 0.05, 0},
        {{"--amplitude", "0.25", "--noise", "0.1", "1000"}, 1000, std::hypot(0.25 / std::sqrt(2.0), 0.1), 0},
        // A Gaussian of RMS 1 clipped at full scale keeps sqrt(E[min(x^2, 1)]) of it, and about a third
        // of its samples sit at the rails (with the few just inside them the count below takes in).
        {{"--noise", "1"}, 0, 0.7184, 0.322},
    };
    constexpr int kRate = 44100;
    constexpr std::int32_t kN = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess tone;
        ASSERT_TRUE(startPlaying(tone, c.arguments));

        std::vector<float> samples = CaptureBlock(kN, kRate);
        EXPECT_NEAR(Rms(samples), c.rms, 0.05 * c.rms);
        const auto railed = std::count_if(samples.begin() + 1, samples.end(),
                                          [](float v) { return std::abs(v) >= 0.99f * 32767; });
        EXPECT_NEAR(static_cast<double>(railed) / kN, c.atTheRail, 0.05);
        if (c.hz == 0) {
            EXPECT_LT(LargestSelfCorrelation(samples), 0.2);
        }

        ComputeSpectrum(kN, samples.data(), SpectrumScale::ToPeak);
        const auto first = samples.begin() + 1;
        const auto peak = std::max_element(first, first + kN / 2);
        if (c.hz == 0) {
            // Broad: the loudest bin holds a small share of the energy, not most of it.
            const double energy = std::inner_product(first, first + kN / 2, first, 0.0);
            EXPECT_LT(static_cast<double>(*peak) * *peak / energy, 0.05);
        } else {
            EXPECT_EQ(peak - first, std::lround(c.hz * kN / kRate));
        }

        ::kill(static_cast<pid_t>(tone.processId()), SIGTERM);
        ASSERT_TRUE(tone.waitForFinished(10000));
        EXPECT_EQ(tone.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tone.exitCode(), 0);
    }
}

TEST_F(ToneCli, RefusesWhatItCannotPlayWithAMessageAndANonZeroExit) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;  // part of standard error
    };
    const Case cases[] = {
        {{"--sink", "tavik_no_such_sink", "1000"}, 1, "cannot play into sink 'tavik_no_such_sink': No such entity"},
        {{}, 2, "no frequency given"},
        {{"--loud", "1000"}, 2, "unknown option '--loud'"},
        {{"--rate", "fast", "1000"}, 2, "--rate takes a whole number"},
        {{"--rate", "4000", "1000"}, 2, "--rate takes a whole number"},
        {{"--amplitude", "1.5", "1000"}, 2, "--amplitude takes a fraction"},
        {{"--amplitude", "0", "1000"}, 2, "--amplitude takes a fraction"},
        {{"1000", "2000"}, 2, "one frequency only"},
        {{"1k"}, 2, "the frequency is a number of hertz"},
        {{"-5", "--noise", "0.1"}, 2, "the frequency is a number of hertz, 0 or more"},
        {{"0"}, 2, "a frequency of 0 plays nothing without --noise"},
        {{"22050"}, 2, "below half the rate of 44100 Hz"},
        {{"--noise", "0.1", "22050"}, 2, "below half the rate of 44100 Hz"},
        {{"--noise", "0"}, 2, "--noise takes a fraction"},
        {{"--noise", "1.5", "1000"}, 2, "--noise takes a fraction"},
        {{"--noise", "loud"}, 2, "--noise takes a fraction"},
        {{"1000", "--sink"}, 2, "--sink needs a value"},
        {{"--noise"}, 2, "--noise needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess tone;
        EXPECT_EQ(run(tone, c.arguments), c.exitCode);
        EXPECT_TRUE(tone.readAllStandardError().contains(c.message));
        EXPECT_EQ(tone.readAllStandardOutput(), "");
    }
}

TEST_F(ToneCli, HelpNamesTheOptionsAndPlaysNothing) {
    QProcess tone;
    EXPECT_EQ(run(tone, {"--help"}), 0);
    const QByteArray help = tone.readAllStandardOutput();
    EXPECT_TRUE(help.startsWith(
        "usage: tavik-tone [--sink NAME] [--rate HZ] [--amplitude A] [--noise A] [FREQUENCY_HZ]\n"));
    for (const char* option : {"--sink", "--rate", "--amplitude", "--noise"}) {
        EXPECT_TRUE(help.contains(QByteArray("\n  ") + option)) << option;
    }
}

}  // namespace
