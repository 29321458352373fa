// SPDX-License-Identifier: GPL-3.0-or-later
// How quickly a keyed voice message starts and how quickly the transmitter is released after it: the
// time from the Play request to DTR up (the file decoded and the server's stream ready), from DTR up to
// the message's first sound arriving on the null sink's monitor (the key lead, tavik.ini's [voice]
// keyLeadMs, and the sound's way through the server), and from the server having played the last sample
// (its drain) to DTR down, for the whole program on the offscreen platform with the modem lines
// recorded. Median and worst of MESSAGES playbacks of a 0.3 s tone, a little silence between them.
//   usage: tavik-bench-voice [MESSAGES]   (default 20; run under scripts/pulse-server's private server)
#include "ModemLineRecorder.h"
#include "Program.h"
#include "RadioSim.h"
#include "ScriptedDialogs.h"
#include "SoundSupport.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"
#include "voice/VoiceKeyer.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

using SteadyClock = std::chrono::steady_clock;

double Ms(SteadyClock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s %8.1f ms %8.1f ms\n", what, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int messages = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 20;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    const QString tone = folder.filePath(QStringLiteral("tone.wav"));
    if (!WriteToneWav(tone, 1000, 0.3)) {
        std::cerr << "the tone file could not be written\n";
        return 1;
    }
    // An open port, so DTR is really raised (on the recorder: a pty has none) and the lead applies.
    radiosim::RadioSim sim;
    auto port = std::make_unique<ModemLineRecorder>(std::make_unique<QtSerialPort>());
    ModemLineRecorder& lines = *port;
    if (port->open(sim.devicePath(), "4800,N,8,1")) {
        std::cerr << "the simulated radio's port could not be opened\n";
        return 1;
    }
    auto boxes = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& dialogs = *boxes;
    Program program(std::move(port), std::move(boxes), std::make_unique<PulseWaveIn>());

    MonitorRecording monitor;
    if (!monitor.ready()) {
        std::cerr << "the sink's monitor could not be recorded\n";
        return 1;
    }
    const auto rest = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    rest(1000);  // an idle sink's first blocks come late

    std::vector<double> toKeyed;
    std::vector<double> toSound;
    std::vector<double> toUnkeyed;
    for (int k = 0; k < messages; ++k) {
        const std::size_t mark = lines.changes().size();
        const SteadyClock::time_point clicked = SteadyClock::now();
        QEventLoop played;
        program.keyer->PlayWave(tone, true, VoiceKeyer::Failures::Told, [&played] { played.quit(); });
        played.exec();
        const auto changes = lines.changes();
        if (!dialogs.messages().isEmpty() || changes.size() != mark + 2) {
            std::cerr << "the message did not play keyed: " << dialogs.messages().join(' ').toStdString() << '\n';
            return 1;
        }
        toKeyed.push_back(Ms(changes[mark].at - clicked));
        toUnkeyed.push_back(Ms(changes[mark + 1].at - program.keyer->lastEnd()));
        rest(300);  // the message's tail through the monitor, then silence
        const auto sounded = monitor.firstLouderThan(2000, changes[mark].at);
        if (!sounded) {
            std::cerr << "the message did not reach the monitor\n";
            return 1;
        }
        toSound.push_back(Ms(*sounded - changes[mark].at));
    }
    std::printf("%-52s %11s %11s\n", "", "median", "worst");
    Report("Play request to DTR up", toKeyed);
    Report("DTR up to the first sound on the monitor", toSound);
    Report("last sample played (drained) to DTR down", toUnkeyed);
    std::printf("key lead %lld ms\n", static_cast<long long>(program.settings.keyLead().count()));
    std::printf("%d messages; goals: DTR up and down below 50 ms, the first sound no sooner than the lead\n",
                messages);
    return 0;
}
