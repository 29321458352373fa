// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include "CommandLine.h"
#include "DataFiles.h"
#include "Program.h"
#include "TavikWindow.h"
#include "platform/Dialogs.h"
#include "platform/SerialTrace.h"
#include "platform/WaveIn.h"
#include "voice/VoiceKeyer.h"

#include <QFile>
#include <QSettings>

#include <cstdio>
#include <cstring>

// Runs the start as a chain of callbacks: the steps up to connectRadio run straight through, and
// whatever needs the finished connection attempt waits in its callback. There the sound check
// decides whether the intro plays; polling and then the caller's callback follow the intro, or
// follow at once without a device. The serial trace functions stand apart from this chain: they
// settle the trace file and wrap the port.
void StartUp(Program& program, std::function<void()> started) {
    program.configuration.LoadConfiguration();
    program.link.post([](RadioLink& link) { link.CalibrateDelay(); });
    program.main();
    program.keyer->ResumeStationId();
    program.connectRadio([&program, started = std::move(started)] {
        TavikWindow& main = program.main();
        main.show();
        // The poll starts once the box is closed and the sound has ended.
        const auto poll = [&program, started] {
            program.link.startPolling();
            // The callback is empty by default, and calling an empty std::function throws.
            if (started) {
                started();
            }
        };
        if (CheckWaveDevice(program)) {
            PlayIntro(program, poll);
        } else {
            poll();
        }
    });
}

// A missing or unplayable sound says nothing.
void PlayIntro(Program& program, std::function<void()> then) {
    const QString intro = FindDataFile(QStringLiteral("intro.wav"));
    // With nothing to play, the continuation runs inside this call, so it must not be empty.
    if (intro.isEmpty()) {
        then();
        return;
    }
    program.keyer->PlayWave(intro, false, VoiceKeyer::Failures::Silent, std::move(then));
}

bool CheckWaveDevice(Program& program) {
    program.wave.FormatTag = 1;
    TavikWindow& main = program.main();
    const QString during = QStringLiteral("at start-up, while Tavik looked for a sound input");
    int devices = 0;
    const WaveInResult counted = program.waveIn->deviceCount(devices);
    if (devices <= 0) {
        // Code 0 means the count worked and found none; any other code means the count itself
        // failed. Both disable the menus.
        if (counted.code != 0) {
            ShowWaveInError(*program.dialogs, counted, during);
        } else {
            program.dialogs->message(QStringLiteral("No wave audio device found!"), QStringLiteral("ERROR"));
        }
        main.setMenuEnabled(TavikWindow::Menu::Spectrum, false);
        main.setMenuEnabled(TavikWindow::Menu::Voice, false);
        return false;
    }
    WaveInCaps caps;
    const WaveInResult result = program.waveIn->capabilities(0, caps);
    if (result.code != 0) {
        ShowWaveInError(*program.dialogs, result, during);
        // A device was counted, so the menus stay enabled and the intro still plays; only the
        // capabilities and the name box are skipped.
        return true;
    }
    program.capture.rememberCaps(caps);
    // The length is bounded by the array, so a name filling it without a terminating zero is still
    // read within it.
    const std::size_t length = strnlen(caps.DeviceName.data(), caps.DeviceName.size());
    program.dialogs->message(QString::fromUtf8(caps.DeviceName.data(), static_cast<qsizetype>(length)),
                             QStringLiteral("Wave Device"));
    return true;
}

QString SerialTraceFileName(const CommandLine& line, QSettings& settings) {
    return line.trace.isEmpty() ? settings.value(QStringLiteral("trace/file")).toString() : line.trace;
}

std::unique_ptr<SerialPort> TraceSerialPort(std::unique_ptr<SerialPort> port, const QString& file,
                                            Dialogs& dialogs) {
    if (file.isEmpty()) {
        return port;
    }
    std::string reason;
    // Opened before the port is moved from, so a failure can still hand the port back unwrapped.
    std::unique_ptr<SerialTraceFile> trace =
        SerialTraceFile::open(QFile::encodeName(file).toStdString(), reason);
    if (trace == nullptr) {
        const QString text =
            QStringLiteral("The serial trace %1 cannot be written: %2.\nTavik runs without a trace.")
                .arg(file, QString::fromStdString(reason));
        std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        dialogs.message(text, QStringLiteral("Tavik"));
        return port;
    }
    return std::make_unique<TracedSerialPort>(std::move(port), std::move(trace));
}
