// SPDX-License-Identifier: GPL-3.0-or-later
// The memory list's read of all 100 channels from a simulated radio paced at 4800 baud (8 data bits,
// 1 stop bit: 10 bits a character), next to the line's own wire time for the same exchanges: 100
// queries of 7 characters and 100 answers of 24, plus the radio's answer latency for each. Then the
// same read with the serial trace on against off, at 4800 baud and on an unpaced line, where the
// program's own share is all there is.
//   usage: tavik-bench-memlist [ROUNDS]   (default 3; each configuration's median is reported)
#include "ProgramRig.h"
#include "memory/MemListWindow.h"
#include "memory/MemoryWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kBaud = 4800;
constexpr int kBitsPerCharacter = 10;
constexpr int kChannels = 100;
constexpr int kCharactersPerChannel = 7 + 24;  // "MR0 nn;" and the 24-character record

struct Figures {
    double measured = 0;  // seconds, median of the rounds
    double expected = 0;  // wire time plus latency, seconds
};

// Seconds one LIST click takes from the editor until the list has its last row; negative when the read
// did not complete.
double timeOneList(ProgramRig& rig) {
    MemoryWindow& editor = rig.program->windows.show<MemoryWindow>();
    QEventLoop reading;
    ListEnd end = ListEnd::Failed;
    // Queued to this thread, after the rows the link reported before its end.
    const QMetaObject::Connection ended =
        QObject::connect(&rig.program->model, &RadioModel::memoryListEnded, &reading, [&](ListEnd how) {
            end = how;
            reading.quit();
        });
    const auto start = std::chrono::steady_clock::now();
    editor.ListButton();
    reading.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QObject::disconnect(ended);
    MemListWindow* list = rig.program->windows.find<MemListWindow>();
    const bool complete = end == ListEnd::Complete && list != nullptr && !list->cellText(kChannels, 1).isEmpty();
    if (list != nullptr) {
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return complete ? seconds : -1;
}

// A rig on a radio at `baud` (0 unpaced), linked; with a `traceFile` the port is traced into it.
std::unique_ptr<ProgramRig> linkedRig(int latencyMs, int baud, const QString& traceFile = {}) {
    radiosim::Options options;
    options.baud = baud;
    options.bitsPerCharacter = kBitsPerCharacter;
    options.answerLatencyMs = latencyMs;
    auto rig = std::make_unique<ProgramRig>(options, nullptr, traceFile);
    rig->connect();
    if (rig->program->link.report().state != LinkState::Linked) {
        std::fprintf(stderr, "no link to the simulated radio\n");
        std::exit(1);
    }
    return rig;
}

void timeList(ProgramRig& rig, std::vector<double>& times) {
    const double seconds = timeOneList(rig);
    if (seconds < 0) {
        std::fprintf(stderr, "the list was not read completely\n");
        std::exit(1);
    }
    times.push_back(seconds);
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

Figures measure(int latencyMs, int rounds) {
    const std::unique_ptr<ProgramRig> rig = linkedRig(latencyMs, kBaud);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        timeList(*rig, times);
    }
    const double wire = static_cast<double>(kChannels) * kCharactersPerChannel * kBitsPerCharacter / kBaud;
    return {median(times), wire + kChannels * latencyMs / 1000.0};
}

// The median list read untraced and traced; the rounds alternate between the two, so a change in the
// machine's load falls on both alike.
std::pair<double, double> compareTrace(int baud, int rounds, const QString& traceFile) {
    const std::unique_ptr<ProgramRig> off = linkedRig(0, baud);
    const std::unique_ptr<ProgramRig> on = linkedRig(0, baud, traceFile);
    std::vector<double> offTimes;
    std::vector<double> onTimes;
    for (int round = 0; round < rounds; ++round) {
        timeList(*off, offTimes);
        timeList(*on, onTimes);
    }
    return {median(offTimes), median(onTimes)};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    std::printf("%-28s %12s %12s %8s\n", "answer latency", "wire+lat. s", "measured s", "ratio");
    for (const int latencyMs : {0, 5, 20}) {
        const Figures figures = measure(latencyMs, rounds);
        std::printf("%-28s %12.3f %12.3f %8.4f\n", (std::to_string(latencyMs) + " ms").c_str(),
                    figures.expected, figures.measured, figures.measured / figures.expected);
    }
    std::printf(
        "%d channels at %d baud, %d bits a character, median of %d round(s); goal: ratio below 1.05\n",
        kChannels, kBaud, kBitsPerCharacter, rounds);

    QTemporaryDir folder;
    const int unpacedRounds = 20 * rounds;  // an unpaced read takes milliseconds
    std::printf("\n%-28s %12s %12s %8s\n", "serial trace", "off s", "on s", "on/off");
    for (const int baud : {kBaud, 0}) {
        const auto [off, on] = compareTrace(baud, baud > 0 ? rounds : unpacedRounds,
                                            folder.filePath(QStringLiteral("trace.txt")));
        std::printf("%-28s %12.4f %12.4f %8.4f\n",
                    (baud > 0 ? std::to_string(baud) + " baud" : "unpaced").c_str(), off, on, on / off);
    }
    std::printf("no answer latency, medians of %d (%d baud) and %d (unpaced) alternating rounds\n", rounds,
                kBaud, unpacedRounds);
    return 0;
}
