// The memory list's read of all 100 channels from a simulated radio paced at 4800 baud (8 data bits,
// 1 stop bit: 10 bits a character), next to the line's own wire time for the same exchanges: 100
// queries of 7 characters and 100 answers of 24, plus the radio's answer latency for each.
//   usage: tavik-bench-memlist [ROUNDS]   (default 3; each configuration's median is reported)
#include "ProgramRig.h"
#include "memory/MemListWindow.h"
#include "memory/MemoryWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QTableWidget>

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
    MemoryWindow& editor = rig.program->windows.get<MemoryWindow>();
    QEventLoop reading;
    ListEnd end = ListEnd::Failed;
    const QMetaObject::Connection ended =
        QObject::connect(&rig.program->link, &LinkThread::memoryListEnded, [&](ListEnd how) {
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

Figures measure(int latencyMs, int rounds) {
    radiosim::Options options;
    options.baud = kBaud;
    options.bitsPerCharacter = kBitsPerCharacter;
    options.answerLatencyMs = latencyMs;
    ProgramRig rig(options);
    rig.connect();
    if (rig.program->link.report().state != LinkState::Linked) {
        std::fprintf(stderr, "no link to the simulated radio\n");
        std::exit(1);
    }
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const double seconds = timeOneList(rig);
        if (seconds < 0) {
            std::fprintf(stderr, "the list was not read completely\n");
            std::exit(1);
        }
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    const double wire = static_cast<double>(kChannels) * kCharactersPerChannel * kBitsPerCharacter / kBaud;
    return {times[times.size() / 2], wire + kChannels * latencyMs / 1000.0};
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
    return 0;
}
