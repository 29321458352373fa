// SPDX-License-Identifier: GPL-3.0-or-later
// How long the spectrum display takes from asking for a block to having drawn it, against the block's
// own length, for N = 512 and 4096 at 11025 and 44100 Hz (16-bit mono): with Record ticked, the record
// stream kept open between blocks, and for a capture that opens its stream for the block, as the
// display's opening capture does. The display runs in the real program on the offscreen platform and
// captures from the default source of the running sound server; a steady tone is played into the
// default sink meanwhile, so a null sink's monitor has audio. Prints the median of BLOCKS blocks.
//   usage: tavik-bench-spectrum [BLOCKS]   (default 15; run under scripts/pulse-server's private server)
#include "Program.h"
#include "ScriptedDialogs.h"
#include "SoundSupport.h"
#include "ToneProcess.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"
#include "spectrum/LineGraph.h"
#include "spectrum/SpecDisplayWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from each Record tick to the drawing it brought, for `blocks` blocks after a first one
// that is left out (it opens the stream either way). Empty when the display stopped drawing.
std::vector<double> TickToDrawn(Program& program, int sizeIndex, bool keepStream, int blocks) {
    auto& window = program.windows.show<SpecDisplayWindow>();
    window.findChild<QMenu*>("mnuSize")->actions().at(sizeIndex)->trigger();
    Clock::time_point asked;
    std::vector<double> ms;
    int drawings = 0;
    QEventLoop loop;
    QObject::connect(&window.RecordTimer(), &QTimer::timeout, &loop, [&] {
        asked = Clock::now();
        program.capture.keepStreamOpen(keepStream);
    });
    QObject::connect(&window.graph(), &LineGraph::drawn, &loop, [&] {
        if (++drawings > 2) {
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        }
        if (static_cast<int>(ms.size()) >= blocks) {
            loop.quit();
        }
    });
    QTimer giveUp;
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(blocks * 4000 + 10000);
    window.findChild<QCheckBox*>("Record")->click();
    loop.exec();
    window.close();
    QEventLoop released;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!program.audioBusy.isSet()) {
            released.quit();
        }
    });
    poll.start(10);
    released.exec();
    // The closed window goes before the next one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (static_cast<int>(ms.size()) < blocks) {
        ms.clear();
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int blocks = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 15;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    auto boxes = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& dialogs = *boxes;
    Program program(std::make_unique<QtSerialPort>(), std::move(boxes), std::make_unique<PulseWaveIn>());
    const ToneProcess tone;
    if (!tone.error().isEmpty()) {
        std::cerr << "no tone: " << tone.error().toStdString() << '\n';
        return 1;
    }

    std::printf("%6s %7s %9s | %12s %7s | %12s %7s\n", "N", "rate", "block", "Record", "ratio", "single", "ratio");
    for (const int rate : {11025, 44100}) {
        for (const auto& [n, sizeIndex] : {std::pair{512, 1}, std::pair{4096, 4}}) {
            program.wave = PcmFormat(rate, 16, 1);
            const double blockMs = 1000.0 * n / rate;
            const std::vector<double> kept = TickToDrawn(program, sizeIndex, true, blocks);
            const std::vector<double> single = TickToDrawn(program, sizeIndex, false, blocks);
            if (kept.empty() || single.empty()) {
                std::cerr << "the display stopped drawing at N = " << n << ", " << rate << " Hz: "
                          << dialogs.messages().join(QStringLiteral("; ")).toStdString() << '\n';
                return 1;
            }
            const double keptMs = Median(kept);
            const double singleMs = Median(single);
            std::printf("%6d %7d %6.1f ms | %9.1f ms %7.2f | %9.1f ms %7.2f\n", n, rate, blockMs, keptMs,
                        keptMs / blockMs, singleMs, singleMs / blockMs);
        }
    }
    std::printf("median of %d blocks each; goal below 1.5 with Record\n", blocks);
    return 0;
}
