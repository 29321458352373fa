// SPDX-License-Identifier: GPL-3.0-or-later
// How long the interface thread stalls while the program talks to a slow, silent or busy radio, and
// what a serial hang-up costs afterwards. The whole program runs with its real windows and poll timer
// against the simulated radio on a pty paced at 4800 baud; a watchdog timer on the interface thread
// asks to run every 5 ms and the longest lateness of its ticks is the stall. Side by side in one run:
// the program idle, the radio silent, the radio answering 400 ms late, the memory list's read of all
// channels, and RIT Clear from +9990 Hz. Then the line is hung up and the process's CPU share is read.
// The transmitter's keying during the list is timed too.
//   usage: tavik-bench-stall [SECONDS]   (default 6 for each timed scenario)
#include "CpuTime.h"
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
#include "panels/VfoAWindow.h"
#include "panels/VfoBWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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

struct Bench {
    Bench() : rig(paced()) {
        rig.startUp();
        WindowRegistry& windows = rig.program->windows;
        windows.show<VfoAWindow>();
        windows.show<VfoBWindow>();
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
        return rig.program->windows.get<RitXitWindow>().findChild<QLabel*>("RITXITFREQ")->text();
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
    QPushButton* clear = windows.get<RitXitWindow>().findChild<QPushButton*>("ClearButton");
    row("RIT Clear from +9990 Hz",
        bench.stall([&] { clear->click(); }, [&] { return sim.state().ritOffset == 0; }, 30));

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
