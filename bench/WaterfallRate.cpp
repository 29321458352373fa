// SPDX-License-Identifier: GPL-3.0-or-later
// How many rows a second the waterfall paints against the audio's own rate (rate / N blocks a second),
// and the program's CPU share while it runs, for N = 256 and 512 at 11025 and 44100 Hz (16-bit mono).
// The 3-D display runs in the real program on the offscreen platform with Loop ticked, capturing from
// the default source of the running sound server while a tone plays into the default sink. After one
// second to settle, rows are counted for SECONDS; the CPU time is the process's (every thread).
//   usage: tavik-bench-waterfall [SECONDS]   (default 8; run under scripts/pulse-server's private server)
#include "CpuTime.h"
#include "Program.h"
#include "ScriptedDialogs.h"
#include "SoundSupport.h"
#include "ToneProcess.h"
#include "WaterfallRows.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"
#include "spectrum/Spec3DWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <iostream>

namespace {

// Runs events until `done` holds, looking every 10 ms.
void RunUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(10);
    loop.exec();
}

// The span as the operator chooses it: a left click on the picture, then the list's item.
void ChooseSpan(Spec3DWindow& window, Spec3DWindow::Option span) {
    QWidget* picture = window.findChild<QWidget*>("Spec3DData");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 20), picture->mapToGlobal(QPointF(100, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &press);
    auto* options = window.findChild<QListWidget*>("Options");
    emit options->itemClicked(options->item(span));
}

struct Rate {
    double rowsPerSecond = 0;
    double cpuShare = 0;
};

Rate MeasureRows(Program& program, Spec3DWindow::Option span, double seconds) {
    auto& window = program.windows.show<Spec3DWindow>();
    ChooseSpan(window, span);
    window.findChild<QCheckBox*>("Continue")->setChecked(true);
    window.findChild<QPushButton*>("StartSpec")->click();
    QElapsedTimer settling;
    settling.start();
    RunUntil([&] { return settling.elapsed() >= 1000; });

    WaterfallRows rows(window);
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    rows.start();
    RunUntil([&] { return wall.elapsed() >= seconds * 1000; });
    rows.stop();
    const double elapsed = wall.elapsed() / 1000.0;
    const Rate rate{rows.counted() / elapsed, (CpuSeconds() - cpuBefore) / elapsed};

    window.findChild<QPushButton*>("StopSpec")->click();
    RunUntil([&] { return !window.running() && !program.audioBusy.isSet(); });
    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rate;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(std::atof(argv[1]), 1.0) : 8.0;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    Program program(std::make_unique<QtSerialPort>(), std::make_unique<ScriptedDialogs>(),
                    std::make_unique<PulseWaveIn>());
    const ToneProcess tone;
    if (!tone.error().isEmpty()) {
        std::cerr << "no tone: " << tone.error().toStdString() << '\n';
        return 1;
    }

    // An idle null sink starts with two seconds of latency and takes a while to come down to what the
    // capture asks; a run beforehand lets it settle, so the first row of the table is not its warm-up.
    program.wave = PcmFormat(11025, 16, 1);
    MeasureRows(program, Spec3DWindow::kFullSpan, 3);

    std::printf("%6s %7s | %12s %12s %8s | %14s\n", "N", "rate", "audio rows/s", "drawn rows/s", "share", "CPU of one core");
    for (const int rate : {11025, 44100}) {
        for (const auto& [n, span] : {std::pair{256, Spec3DWindow::kFullSpan}, std::pair{512, Spec3DWindow::kHalfSpan}}) {
            program.wave = PcmFormat(rate, 16, 1);
            const double audioRows = static_cast<double>(rate) / n;
            const Rate drawn = MeasureRows(program, span, seconds);
            std::printf("%6d %7d | %12.1f %12.1f %7.1f%% | %12.2f %%\n", n, rate, audioRows, drawn.rowsPerSecond,
                        100 * drawn.rowsPerSecond / audioRows, 100 * drawn.cpuShare);
        }
    }
    std::printf("%.0f s a row of the table; goal: at least 95 %% of the audio's rows, below 5 %% of one core\n", seconds);
    return 0;
}
