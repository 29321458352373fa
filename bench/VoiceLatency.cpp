// SPDX-License-Identifier: GPL-3.0-or-later
// How quickly a keyed voice message starts and how quickly the transmitter is released after it: the
// time from the Play click to the message's first audio being with the sound server (the keyer hears
// that the server has taken the stream; the first samples are written at that moment), and from the
// server having played the last sample (its drain) to DTR down, for the whole program on the offscreen
// platform with the modem lines recorded. Median and worst of MESSAGES playbacks of a 0.3 s tone.
//   usage: tavik-bench-voice [MESSAGES]   (default 20; run under scripts/pulse-server's private server)
#include "ModemLineRecorder.h"
#include "Program.h"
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
    auto port = std::make_unique<ModemLineRecorder>(std::make_unique<QtSerialPort>());
    ModemLineRecorder& lines = *port;
    auto boxes = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& dialogs = *boxes;
    Program program(std::move(port), std::move(boxes), std::make_unique<PulseWaveIn>());

    std::vector<double> toServer;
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
        toServer.push_back(Ms(changes[mark].at - clicked));
        toUnkeyed.push_back(Ms(changes[mark + 1].at - program.keyer->lastEnd()));
    }
    std::printf("%-52s %11s %11s\n", "", "median", "worst");
    Report("Play click to the first audio with the server", toServer);
    Report("last sample played (drained) to DTR down", toUnkeyed);
    std::printf("%d messages; goal below 50 ms each\n", messages);
    return 0;
}
