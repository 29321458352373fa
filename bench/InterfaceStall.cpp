// SPDX-License-Identifier: GPL-3.0-or-later
// How long the interface thread stalls while the program talks to a slow, silent or busy radio, and
// what a serial hang-up costs afterwards. The whole program runs with its real windows and poll timer
// against the simulated radio on a pty paced at 4800 baud; a watchdog timer on the interface thread
// asks to run every 5 ms and the longest lateness of its ticks is the stall. Side by side in one run:
// the program idle, the radio silent, the radio answering 400 ms late, the memory list's read of all
// channels, RIT Clear from +9990 Hz, Wave Parameters opened with the sound server stopped (a server of the
// benchmark's own, SIGSTOPped), beside the capability question asked on the interface thread as the
// window asked it before, and a window closed while tavik.ini holds 10 MB. Then the line is hung up and
// the process's CPU share is read. The transmitter's keying during the list is timed too.
//   usage: tavik-bench-stall [SECONDS]   (default 6 for each timed scenario)
#include "CpuTime.h"
#include "OwnSoundServer.h"
#include "ProgramRig.h"
#include "SimSupport.h"
#include "TavikWindow.h"
#include "Watchdog.h"
#include "memory/MemListWindow.h"
#include "memory/MemoryWindow.h"
#include "panels/FilterWindow.h"
#include "panels/MeterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoWindow.h"
#include "panels/VfoWindow.h"
#include "platform/WaveIn.h"
#include "spectrum/WaveParmWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Runs the event loop until `done` or `seconds` pass; a `done` of nothing runs for the whole time.
void runUntil(const std::function<bool()>& done, double seconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < seconds * 1000 && !(done && done())) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A settings file of 10 MB: a list of a million frequencies for VFO A, as a hand edit or another program
// might leave it.
void writeLargeSettings(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("[VFOA]\nfrequencies=" + QByteArray("14195000, ").repeated(1'000'000) + "7074000\n");
}

struct Bench {
    Bench() : rig(paced()) {
        rig.startUp();
        WindowRegistry& windows = rig.program->windows;
        windows.show<VfoWindow>(VfoWindow::kVfoAName);
        windows.show<VfoWindow>(VfoWindow::kVfoBName);
        windows.show<FilterWindow>();
        windows.show<MeterWindow>();
        windows.show<RitXitWindow>();
        windows.show<ModesWindow>();
        windows.show<RxTxWindow>();
        runUntil({}, 2);
    }

    static radiosim::Options paced() {
        radiosim::Options options;
        options.baud = 4800;
        return options;
    }

    // The longest stall of the interface thread while `scenario` runs until `done` (or `seconds`).
    double stall(const std::function<void()>& scenario, const std::function<bool()>& done, double seconds) {
        watchdog.start();
        scenario();
        runUntil(done, seconds);
        return watchdog.stop();
    }

    QString ritCaption() {
        return rig.program->windows.show<RitXitWindow>().findChild<QLabel*>("RITXITFREQ")->text();
    }

    ProgramRig rig;
    Watchdog watchdog;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;

    Bench bench;
    radiosim::RadioSim& sim = bench.rig.sim;
    std::printf("%-44s %14s\n", "scenario (all panels open, 4800 baud)", "longest stall");
    auto row = [](const char* name, double ms) { std::printf("%-44s %11.1f ms\n", name, ms); };

    row("idle, the radio answering", bench.stall([] {}, {}, seconds));

    row("radio silent", bench.stall([&] { sim.addFault(EveryAnswer(radiosim::FaultKind::Silence, "")); }, {},
                                    seconds));
    sim.clearFaults();
    runUntil({}, 2);

    row("radio answering 400 ms late",
        bench.stall([&] { sim.addFault(EveryAnswer(radiosim::FaultKind::Late, "", 400)); }, {}, seconds));
    sim.clearFaults();
    runUntil({}, 2);

    WindowRegistry& windows = bench.rig.program->windows;
    MemoryWindow& editor = windows.show<MemoryWindow>();
    auto listRead = [&] {
        const MemListWindow* list = windows.find<MemListWindow>();
        return list != nullptr && !list->cellText(MemListWindow::kRows - 1, 1).isEmpty();
    };
    row("memory list, all 100 channels",
        bench.stall([&] { editor.findChild<QPushButton*>("ListButton")->click(); }, listRead, 30));
    windows.find<MemListWindow>()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The transmitter keyed and unkeyed while the link reads the memory list: each call's own time.
    editor.findChild<QPushButton*>("ListButton")->click();
    double worstKeyMs = 0;
    int keyings = 0;
    while (!listRead()) {
        for (const bool key : {true, false}) {
            QElapsedTimer call;
            call.start();
            if (key) {
                bench.rig.program->link.KeyTransmitter();
            } else {
                bench.rig.program->link.UnkeyTransmitter();
            }
            worstKeyMs = std::max(worstKeyMs, static_cast<double>(call.nsecsElapsed()) / 1e6);
        }
        ++keyings;
        runUntil({}, 0.05);
    }
    std::printf("%-44s %11.2f ms (%d keyings)\n", "DTR key/unkey during the list, slowest call", worstKeyMs,
                keyings);

    sim.update([](radiosim::RadioModel& radio) { radio.ritOffset = 9990; });
    runUntil([&] { return bench.ritCaption() == "+9990"; }, 10);
    QPushButton* clear = windows.show<RitXitWindow>().findChild<QPushButton*>("ClearButton");
    row("RIT Clear from +9990 Hz",
        bench.stall([&] { clear->click(); }, [&] { return sim.state().ritOffset == 0; }, 30));

    {
        OwnSoundServer sound;
        if (!sound.ready()) {
            std::fprintf(stderr, "the benchmark's own sound server did not start\n");
            return 1;
        }
        sound.stall();
        const auto askHere = [] {
            WaveInCaps caps;
            PulseWaveIn().capabilities(0, caps);
        };
        row("sound server stopped: formats asked here", bench.stall(askHere, {}, 0));
        const auto answered = [&] {
            const WaveParmWindow* window = windows.find<WaveParmWindow>();
            return window != nullptr && window->findChild<QPushButton*>("OK")->isEnabled();
        };
        TavikWindow& main = bench.rig.program->main();
        row("sound server stopped: Wave Parameters opened",
            bench.stall(
                [&] { main.item(TavikWindow::Menu::Spectrum, TavikWindow::kParametersItem)->trigger(); },
                answered, 10));
        windows.find<WaveParmWindow>()->close();
        sound.resume();
    }

    // The next start finds the large file; the Filter window's close saves its place while VFO A, never
    // opened, keeps its list as it stands. The seconds after the close count too, for a write beside the
    // interface.
    bench.rig.restart([&] { writeLargeSettings(bench.rig.path(QStringLiteral("tavik.ini"))); });
    bench.rig.startUp();
    FilterWindow& filter = bench.rig.program->windows.show<FilterWindow>();
    runUntil({}, 1);
    row("window closed, a 10 MB tavik.ini", bench.stall([&] { filter.close(); }, {}, 3));

    sim.hangUp();
    runUntil({}, 1);
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    runUntil({}, seconds);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    std::printf("%-44s %12.2f %%\n", "CPU of one core after a serial hang-up", (CpuSeconds() - cpuBefore) / wall * 100);
    std::printf("goals: every stall below 50 ms; a keying below 10 ms; CPU after a hang-up below 0.5 %%\n");
    return 0;
}
