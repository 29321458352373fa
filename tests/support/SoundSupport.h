// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WaveIn.h"
#include "spectrum/AudioCapture.h"
#include "spectrum/SpectrumComputation.h"
#include "spectrum/WaveFormat.h"

#include <QByteArray>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A PCM format with its frame size and byte rate.
inline WaveFormat PcmFormat(int rate, int bits, int channels) {
    const auto align = static_cast<std::int16_t>(bits / 8 * channels);
    return {1, static_cast<std::int16_t>(channels), rate, align * rate, align, static_cast<std::int16_t>(bits)};
}

// A sink of the test's own on the private server, suspended, whose monitor is the sound input while
// this lives: a source that never delivers a byte, as a stalled server.
class StalledSource {
public:
    StalledSource() : name_("tavik_stall_" + QString::number(QCoreApplication::applicationPid())) {
        module_ = pactl({"load-module", "module-null-sink", "sink_name=" + name_}).trimmed();
        pactl({"suspend-sink", name_, "1"});
        wasSet_ = qEnvironmentVariableIsSet("PULSE_SOURCE");
        saved_ = qgetenv("PULSE_SOURCE");
        qputenv("PULSE_SOURCE", (name_ + ".monitor").toUtf8());
    }
    // An empty PULSE_SOURCE is not the same as none: it names no source at all.
    ~StalledSource() {
        if (wasSet_) {
            qputenv("PULSE_SOURCE", saved_);
        } else {
            qunsetenv("PULSE_SOURCE");
        }
        pactl({"unload-module", module_});
    }
    StalledSource(const StalledSource&) = delete;
    StalledSource& operator=(const StalledSource&) = delete;

    bool ready() const { return !module_.isEmpty(); }

private:
    static QString pactl(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString name_;
    QString module_;
    QByteArray saved_;
    bool wasSet_ = false;
};

// Writes a 16-bit WAV file of a sine: `seconds` long at `rate`, `channels` the same.
inline bool WriteToneWav(const QString& path, double hz, double seconds, int rate = 22050, double amplitude = 8000,
                         int channels = 1) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<short> samples(static_cast<std::size_t>(frames * channels));
    for (sf_count_t k = 0; k < frames; ++k) {
        const auto value = static_cast<short>(std::lround(amplitude * std::sin(2 * M_PI * hz * k / rate)));
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(k * channels + c)] = value;
        }
    }
    const bool whole = sf_writef_short(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && whole;
}

// The first channel of a WAV file and its rate; empty when it cannot be read.
inline std::vector<float> ReadWav(const QString& path, int* rate = nullptr) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file == nullptr) {
        return {};
    }
    std::vector<float> all(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_float(file, all.data(), info.frames);
    sf_close(file);
    std::vector<float> first;
    for (sf_count_t k = 0; k < frames; ++k) {
        first.push_back(all[static_cast<std::size_t>(k * info.channels)]);
    }
    if (rate != nullptr) {
        *rate = info.samplerate;
    }
    return first;
}

// The frequency of the strongest bin of `samples`' loudest 4096-sample stretch, in Hz; 0 for silence.
inline double PeakHz(const std::vector<float>& samples, int rate) {
    constexpr std::int32_t kN = 4096;
    if (samples.size() < static_cast<std::size_t>(kN)) {
        return 0;
    }
    std::size_t loudest = 0;
    double loudestEnergy = 0;
    for (std::size_t start = 0; start + kN <= samples.size(); start += kN / 2) {
        double energy = 0;
        for (std::size_t k = start; k < start + kN; ++k) {
            energy += static_cast<double>(samples[k]) * samples[k];
        }
        if (energy > loudestEnergy) {
            loudestEnergy = energy;
            loudest = start;
        }
    }
    if (loudestEnergy == 0) {
        return 0;
    }
    std::vector<float> block(kN + 1, 0.0f);
    std::copy(samples.begin() + static_cast<std::ptrdiff_t>(loudest),
              samples.begin() + static_cast<std::ptrdiff_t>(loudest) + kN, block.begin() + 1);
    ComputeSpectrum(kN, block.data(), SpectrumScale::ByCount);
    const auto peak = std::max_element(block.begin() + 1, block.begin() + 1 + kN / 2);
    return static_cast<double>(peak - block.begin() - 1) * rate / kN;
}

// Records the private server's default source (the null sink's monitor) on a thread of its own for as
// long as it lives, 16-bit mono at 11025 Hz, as one unbroken recording.
class MonitorRecording {
public:
    static constexpr int kRate = 11025;
    static constexpr std::size_t kBlock = 512;

    MonitorRecording() {
        const WaveFormat format = PcmFormat(kRate, 16, 1);
        ready_ = waveIn_.openStream(format, 1024, stream_).code == 0;
        if (ready_) {
            thread_ = std::thread([this, format] {
                std::vector<std::uint8_t> audio;
                std::vector<float> block(513);
                while (!stopping_) {
                    if (stream_->readBlock(1024, audio, std::chrono::seconds(2), WaveInStream::Start::AfterLast).code != 0) {
                        continue;
                    }
                    ConvertBlock(audio, 512, format, block.data());
                    const std::lock_guard lock(mutex_);
                    samples_.insert(samples_.end(), block.begin() + 1, block.end());
                    arrivals_.push_back(std::chrono::steady_clock::now());
                }
            });
        }
    }
    ~MonitorRecording() {
        stopping_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    bool ready() const { return ready_; }
    std::vector<float> samples() const {
        const std::lock_guard lock(mutex_);
        return samples_;
    }
    // When the first sample louder than `level` in a block that arrived after `after` reached the
    // recording (its block's arrival; the sound was played before that, never after), or nothing.
    std::optional<std::chrono::steady_clock::time_point> firstLouderThan(
        float level, std::chrono::steady_clock::time_point after = {}) const {
        const std::lock_guard lock(mutex_);
        for (std::size_t k = 0; k < samples_.size(); ++k) {
            if (arrivals_[k / kBlock] > after && std::abs(samples_[k]) > level) {
                return arrivals_[k / kBlock];
            }
        }
        return std::nullopt;
    }

private:
    PulseWaveIn waveIn_;
    std::unique_ptr<WaveInStream> stream_;
    bool ready_ = false;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<std::chrono::steady_clock::time_point> arrivals_;  // of each block of kBlock samples
    std::thread thread_;
};
