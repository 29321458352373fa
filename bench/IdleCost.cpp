// SPDX-License-Identifier: GPL-3.0-or-later
// The program's cost while it only keeps in step with the radio: the service pass every 250 ms on the
// link's thread, with its status poll once a second into the radio model (no window is open, so the
// pass reads nothing else), against a simulated radio in a process of its own paced at 4800 baud.
// Prints the process's CPU time (both threads) as a share of one core, next to the same process idling
// with no poll timer, measured in the same run.
//   usage: tavik-bench-idle [SECONDS]   (default 60)
#include "CpuTime.h"
#include "Program.h"
#include "RadioSimProcess.h"
#include "ScriptedDialogs.h"
#include "config/ConfigRecord.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace {

// Runs the event loop for `seconds` and returns the CPU time used as a share of one core.
double cpuShareWhileRunning(double seconds) {
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    return (CpuSeconds() - cpuBefore) / wall;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;

    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("radio"));
    const RadioSimProcess radio(link);
    if (!radio.error().isEmpty()) {
        std::cerr << radio.error().toStdString() << '\n';
        return 1;
    }

    Program program(std::make_unique<QtSerialPort>(), std::make_unique<ScriptedDialogs>(),
                    std::make_unique<PulseWaveIn>());
    program.comm.PortIndex = kNamedDevicePort;
    SetSerialDevicePath(program.configuration.Record(), link.toStdString());
    QEventLoop connecting;
    program.connectRadio([&connecting] { connecting.quit(); });
    connecting.exec();
    if (program.link.report().state != LinkState::Linked) {
        std::cerr << "no link to the simulated radio\n";
        return 1;
    }

    const double idle = cpuShareWhileRunning(seconds / 4);
    const std::uint64_t ticksBefore = program.link.ticks();
    program.link.startPolling();
    const double polling = cpuShareWhileRunning(seconds);
    program.link.stopPolling();
    const auto passes = static_cast<int>(program.link.ticks() - ticksBefore);

    std::printf("%-50s %16s\n", "run", "CPU of one core");
    std::printf("%-50s %14.3f %%\n", "event loop alone (no poll timer)", idle * 100);
    std::printf("%-50s %14.3f %%\n", "service pass every 250 ms, status once a second", polling * 100);
    std::printf("passes: %d in %.0f s; target below 0.5 %%\n", passes, seconds);
    return 0;
}
