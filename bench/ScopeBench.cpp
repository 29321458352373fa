// SPDX-License-Identifier: GPL-3.0-or-later
// The band scope at work in the whole program, on the offscreen platform, against the simulated radio
// and the running sound server (a tone in noise from tavik-tone in a process of its own), side by side
// in one run:
//   - the CPU it takes per second of audio at 48000 Hz with its views 1200 pixels wide, for N = 4096 at
//     75 % overlap (the goal's case) and a few other sizes and overlaps, against the program with the
//     scope closed; with the rows drawn against the audio's hop rate and the repaints a second;
//   - the time from a tone's first samples reaching the sound server to the first paint of the waterfall
//     that shows it, against one block's length;
//   - the longest stall of the interface thread while the scope runs, zooms and follows a retune.
//   usage: tavik-bench-scope [SECONDS]   (default 8 a row; run under scripts/pulse-server's private server)
#include "BenchLoop.h"
#include "CpuTime.h"
#include "ProgramRig.h"
#include "TonePlayer.h"
#include "ToneProcess.h"
#include "Watchdog.h"
#include "spectrum/BandScopeWindow.h"
#include "spectrum/ScopeColours.h"
#include "spectrum/ScopeSpectrumView.h"
#include "spectrum/ScopeWaterfallView.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {


constexpr int kRate = 48000;
constexpr int kViewWidth = 1200;
struct Bench {
    Bench() {
        QSettings& values = rig.program->settings.values();
        values.setValue("scope/rate", kRate);
        rig.startUp();
    }

    // The scope opened with these settings, its views kViewWidth pixels wide, running for a second.
    BandScopeWindow& open(int size, int overlap, bool autoLevels = true) {
        QSettings& values = rig.program->settings.values();
        values.setValue("scope/size", size);
        values.setValue("scope/overlap", overlap);
        values.setValue("scope/autoLevels", autoLevels);
        values.setValue("scope/topDb", 0);
        values.setValue("scope/rangeDb", 100);
        BandScopeWindow& scope = rig.program->windows.show<BandScopeWindow>();
        const int margins = scope.width() - scope.findChild<QSplitter*>("Split")->width();
        scope.resize(kViewWidth + margins, 700);
        RunFor(1, [&] { return scope.rowsDrawn() > 0; });
        RunFor(1);
        return scope;
    }

    void close() {
        if (BandScopeWindow* scope = rig.program->windows.find<BandScopeWindow>()) {
            scope->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        RunFor(0.5);
    }

    ProgramRig rig;
};

struct Pace {
    double cpuShare = 0;
    double rowsShare = 0;  // rows drawn against the audio's hops
    double repaintsPerSecond = 0;
};

Pace MeasurePace(Bench& bench, int size, int overlap, double seconds) {
    BandScopeWindow& scope = bench.open(size, overlap);
    const std::uint64_t rows = scope.rowsDrawn();
    const std::uint64_t repaints = scope.repaints();
    const double cpu = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds);
    const double elapsed = wall.elapsed() / 1000.0;
    const double hops = elapsed * kRate / (size * (100 - overlap) / 100.0);
    const Pace pace{(CpuSeconds() - cpu) / elapsed, static_cast<double>(scope.rowsDrawn() - rows) / hops,
                    static_cast<double>(scope.repaints() - repaints) / elapsed};
    bench.close();
    return pace;
}

// Milliseconds from a tone's start to the first paint of the waterfall whose newest row shows it, for
// `tones` tones with silence between; the scope's levels fixed, so silence is black.
std::vector<double> ToneToRow(Bench& bench, int tones) {
    BandScopeWindow& scope = bench.open(4096, 75, false);
    ScopeWaterfallView& waterfall = scope.waterfall();
    const int x = static_cast<int>(waterfall.xOfAudio(1500));
    ToneRounds rounds;
    struct PaintWatch : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                painted();
            }
            return false;
        }
    } watch;
    watch.painted = [&] {
        if (Luminance(waterfall.pixel(x, 0)) > 0.1) {
            rounds.heard();
        }
    };
    waterfall.installEventFilter(&watch);
    const std::vector<double> ms = rounds.run(tones, [] { return TonePlayer(1500, kRate, 8000, 8000); });
    waterfall.removeEventFilter(&watch);
    bench.close();
    return ms;
}

// The longest stall while `scenario` runs for `seconds` with the scope open at `size`.
double Stall(Bench& bench, int size, double seconds, const std::function<void(BandScopeWindow&)>& scenario) {
    BandScopeWindow& scope = bench.open(size, 75);
    Watchdog watchdog;
    watchdog.start();
    QTimer every;
    QObject::connect(&every, &QTimer::timeout, [&] { scenario(scope); });
    every.start(200);
    RunFor(seconds);
    every.stop();
    const double worst = watchdog.stop();
    bench.close();
    return worst;
}

void Zoom(BandScopeWindow& scope) {
    static int notch = 0;
    QWidget& view = scope.spectrum();
    const QPointF at(view.width() / 3.0, 20);
    const int direction = (notch++ / 6) % 2 == 0 ? 120 : -120;
    QWheelEvent wheel(at, view.mapToGlobal(at), {}, QPoint(0, direction), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(std::atof(argv[1]), 2.0) : 8.0;
    Bench bench;
    {
        const ToneProcess tone({QStringLiteral("--rate"), QString::number(kRate), QStringLiteral("--amplitude"),
                                QStringLiteral("0.05"), QStringLiteral("--noise"), QStringLiteral("0.01"),
                                QStringLiteral("1500")});
        if (!tone.error().isEmpty()) {
            std::fprintf(stderr, "no tone: %s\n", qPrintable(tone.error()));
            return 1;
        }
        // The null sink's first stream takes it from two seconds of latency down to what it asks.
        MeasurePace(bench, 4096, 75, 2);

        std::printf("%-36s | %10s | %12s | %10s\n", "48000 Hz, views 1200 px wide", "CPU / core", "rows / hops",
                    "repaints/s");
        const double idle = CpuShare(seconds);
        std::printf("%-36s | %9.2f%% | %12s | %10s\n", "scope closed (the program polling)", 100 * idle, "", "");
        for (const auto& [size, overlap] : {std::pair{4096, 75}, std::pair{4096, 50}, std::pair{4096, 0},
                                            std::pair{1024, 75}, std::pair{16384, 75}}) {
            const Pace pace = MeasurePace(bench, size, overlap, seconds);
            char name[64];
            std::snprintf(name, sizeof name, "N = %d, %d %% overlap", size, overlap);
            std::printf("%-36s | %9.2f%% | %11.1f%% | %10.1f\n", name, 100 * pace.cpuShare, 100 * pace.rowsShare,
                        pace.repaintsPerSecond);
        }

        std::printf("\n%-36s | %14s\n", "interface stall while the scope runs", "longest");
        std::printf("%-36s | %11.1f ms\n", "N = 4096, 75 %",
                    Stall(bench, 4096, seconds, [](BandScopeWindow&) {}));
        std::printf("%-36s | %11.1f ms\n", "N = 16384, 75 %",
                    Stall(bench, 16384, seconds, [](BandScopeWindow&) {}));
        std::printf("%-36s | %11.1f ms\n", "N = 4096, Ctrl+wheel 5 times a second", Stall(bench, 4096, seconds, Zoom));
        std::printf("%-36s | %11.1f ms\n", "N = 4096, VFO A retuned 5 times a second",
                    Stall(bench, 4096, seconds, [&](BandScopeWindow&) {
                        static long hz = 14074000;
                        hz += 100;
                        bench.rig.sim.update([](radiosim::RadioModel& radio) { radio.freqA = hz; });
                    }));
    }

    const std::vector<double> latency = ToneToRow(bench, 10);
    std::printf("\n%-36s | %8s %8s | %10s\n", "a tone on to its row painted", "median", "worst", "one block");
    std::printf("%-36s | %5.0f ms %5.0f ms | %7.1f ms  (%zu tones)\n", "N = 4096, 75 %, levels fixed", Median(latency),
                latency.empty() ? 0 : *std::max_element(latency.begin(), latency.end()), 4096.0 * 1000 / kRate,
                latency.size());
    std::printf("\n%.0f s a row; goals: below 3 %% of a core at N = 4096, 75 %%; at least 99 %% of the rows; at most\n"
                "60 repaints a second; a stall below 20 ms; a tone painted within one block and 30 ms\n",
                seconds);
    return 0;
}
