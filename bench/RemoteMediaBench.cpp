// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station's media in the whole program, on the offscreen platform, against the simulated
// radio and the running sound server, side by side in one run:
//   - the time from a tone's first samples reaching the sound server to the first audio frame that
//     carries it, against one packet's length: the capture's and the encoder's share of the way from the
//     radio to the browser;
//   - the bytes a second one client receives of audio and of scope rows, with a tone in noise playing
//     (noise compresses worst);
//   - the CPU the media takes (recording, Opus, the analyser, the rows), against the program polling
//     without it. It is the same for every client: the server sends each the same frames.
//   usage: tavik-bench-remote-media [SECONDS]   (default 8; run under scripts/pulse-server's private server)
#include "BenchLoop.h"
#include "CpuTime.h"
#include "ProgramRig.h"
#include "TonePlayer.h"
#include "ToneProcess.h"
#include "spectrum/ModelScopeRadio.h"
#include "web/OpusVoice.h"
#include "web/RemoteMedia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {


constexpr int kRate = 48000;

struct Bench {
    Bench() {
        rig.startUp();
        Program& program = *rig.program;
        media = std::make_unique<RemoteMedia>(
            RemoteMediaParts{std::make_unique<ModelScopeRadio>(program.model, program.link), *program.waveIn,
                             program.settings.values()});
        RemoteMediaEvents events;
        events.frame = [this](const QByteArray& frame, MediaKind kind) {
            (kind == MediaKind::Audio ? audioBytes : rowBytes) += static_cast<double>(frame.size());
            if (audio) {
                audio(frame);
            }
        };
        events.told = [](const QString& text) { std::fprintf(stderr, "told: %s\n", qPrintable(text)); };
        media->setEvents(std::move(events));
    }
    ~Bench() { media.reset(); }

    ProgramRig rig;
    std::unique_ptr<RemoteMedia> media;
    double audioBytes = 0;
    double rowBytes = 0;
    std::function<void(const QByteArray&)> audio;
};

// Milliseconds from a tone's start to the first audio frame whose packet decodes loud, for `tones` tones
// with silence between.
std::vector<double> ToneToFrame(Bench& bench, int tones) {
    OpusVoiceDecoder decoder;
    ToneRounds rounds;
    bench.audio = [&](const QByteArray& bytes) {
        const std::optional<MediaFrame> frame = ReadMediaFrame(bytes);
        const std::vector<std::int16_t> samples = decoder.decode(frame->payload);
        if (std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) > 3000; })) {
            rounds.heard();
        }
    };
    const std::vector<double> ms = rounds.run(tones, [] { return TonePlayer(1000, kRate, 8000, 8000); });
    bench.audio = nullptr;
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(std::atof(argv[1]), 2.0) : 8.0;
    Bench bench;
    const double idle = CpuShare(seconds);
    bench.media->start();
    // The null sink's first stream takes it from two seconds of latency down to what it asks.
    RunFor(2);
    const std::vector<double> latency = ToneToFrame(bench, 10);

    double audioRate = 0;
    double rowRate = 0;
    double running = 0;
    {
        const ToneProcess tone({QStringLiteral("--rate"), QString::number(kRate), QStringLiteral("--amplitude"),
                                QStringLiteral("0.05"), QStringLiteral("--noise"), QStringLiteral("0.01"),
                                QStringLiteral("1500")});
        if (!tone.error().isEmpty()) {
            std::fprintf(stderr, "no tone: %s\n", qPrintable(tone.error()));
            return 1;
        }
        RunFor(1);
        const double audioBefore = bench.audioBytes;
        const double rowsBefore = bench.rowBytes;
        QElapsedTimer wall;
        wall.start();
        running = CpuShare(seconds);
        const double elapsed = wall.elapsed() / 1000.0;
        audioRate = (bench.audioBytes - audioBefore) / elapsed;
        rowRate = (bench.rowBytes - rowsBefore) / elapsed;
    }
    bench.media->stop();

    std::printf("%-40s | %8s %8s | %10s\n", "a tone on to its first audio frame", "median", "worst", "one packet");
    std::printf("%-40s | %5.0f ms %5.0f ms | %7.1f ms  (%zu tones)\n", "48000 Hz mono, 20 ms Opus packets",
                Median(latency), latency.empty() ? 0 : *std::max_element(latency.begin(), latency.end()), 20.0,
                latency.size());
    std::printf("\n%-40s | %12s | %10s\n", "one client's media", "bytes / s", "kbit / s");
    std::printf("%-40s | %12.0f | %10.1f\n", "audio frames (Opus, headers included)", audioRate, audioRate * 8 / 1000);
    std::printf("%-40s | %12.0f | %10.1f\n", "scope rows (zlib, headers included)", rowRate, rowRate * 8 / 1000);
    std::printf("%-40s | %12.0f | %10.1f\n", "both", audioRate + rowRate, (audioRate + rowRate) * 8 / 1000);
    std::printf("\n%-40s | %10s\n", "CPU", "of a core");
    std::printf("%-40s | %9.2f%%\n", "the program polling, media stopped", 100 * idle);
    std::printf("%-40s | %9.2f%%\n", "media running", 100 * running);
    std::printf("%-40s | %9.2f%%\n", "the media's own share", 100 * (running - idle));
    std::printf("\n%.0f s a row; goals: the tone in an audio frame well within 300 ms; below 100 kbit/s a client;\n"
                "below 3 %% of a core\n",
                seconds);
    return 0;
}
