// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRig.h"

#include "SimSupport.h"
#include "StartUp.h"
#include "TavikWindow.h"
#include "config/ConfigRecord.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"
#include "radio/RadioService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

// Runs a complete Program against the simulated radio, with the temporary folder as working
// directory so that its configuration is saved there. build() hands the dialogs and the port over
// to Program and keeps plain pointers to them, which restart() renews. The methods that need the
// link's thread post work to it and run events through waitFor() until a callback sets their flag.
// sent() and clearLog() share a baseline of characters written, which tells how much the radio
// must still take in.
ProgramRig::ProgramRig(radiosim::Options options, std::unique_ptr<WaveIn> soundInput,
                       const QString& traceFile)
    : sim(std::move(options)), previousFolder_(QDir::currentPath()), traceFile_(traceFile) {
    QDir::setCurrent(folder_.path());
    build(std::move(soundInput));
    // The radio's pty as the configured named device, saved where StartUp will look for it.
    program->comm.PortIndex = kNamedDevicePort;
    SetSerialDevicePath(program->configuration.Record(), sim.devicePath());
    program->configuration.SaveConfiguration();
}

void ProgramRig::build(std::unique_ptr<WaveIn> soundInput) {
    auto scriptedDialogs = std::make_unique<ScriptedDialogs>();
    // Taken before ownership moves into Program, so this pointer, like `port` below, is valid only
    // until `program` is reset.
    dialogs = scriptedDialogs.get();
    auto recorder = std::make_unique<ModemLineRecorder>(std::make_unique<QtSerialPort>());
    port = recorder.get();
    if (soundInput == nullptr) {
        soundInput = std::make_unique<PulseWaveIn>();
    }
    auto traced = TraceSerialPort(std::move(recorder), traceFile_, *dialogs);
    program = std::make_unique<Program>(std::move(traced), std::move(scriptedDialogs), std::move(soundInput));
    ended = false;
    program->endProgram = [this] { ended = true; };
}

void ProgramRig::restart(const std::function<void()>& meanwhile) {
    program->exit();
    // Needs the old program still alive, since it drains its link and reads its port; it keeps
    // what exit() sent out of the next sent().
    clearLog();
    program.reset();
    if (meanwhile) {
        meanwhile();
    }
    build(nullptr);
    // The old baseline counted characters of a recorder that build() has just replaced.
    writtenBeforeLog_ = 0;
}

ProgramRig::~ProgramRig() {
    // `folder_` is declared after `program` and would be destroyed first, so the program is ended
    // here while its folder still exists.
    program.reset();
    QDir::setCurrent(previousFolder_);
}

bool ProgramRig::waitFor(const std::function<bool()>& done, double seconds) {
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    // Tested before the deadline, so a condition that already holds returns true without running
    // any events. A timeout records a non-fatal failure, and the caller goes on.
    while (!done()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "a condition the test waits for did not come within " << seconds << " s";
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void ProgramRig::startUp() {
    bool started = false;
    StartUp(*program, [&started] { started = true; });
    waitFor([&started] { return started; });
}

void ProgramRig::connect() {
    bool connected = false;
    program->connectRadio([&connected] { connected = true; });
    waitFor([&connected] { return connected; });
}

void ProgramRig::onLink(const LinkThread::Job& job) {
    bool done = false;
    program->link.post(job, [&done] { done = true; });
    waitFor([&done] { return done; });
}

void ProgramRig::drain() {
    bool done = false;
    program->link.flush([&done] { done = true; });
    waitFor([&done] { return done; });
}

RadioState ProgramRig::radio() {
    RadioState state;
    onLink([&state](RadioLink& link) { state = link.state(); });
    return state;
}

void ProgramRig::runEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<std::string> ProgramRig::sent() {
    // With 250 characters written and a baseline of 200, this waits for the radio to log 50.
    return SettledLog(sim, port->written - writtenBeforeLog_);
}

void ProgramRig::clearLog() {
    drain();
    sim.clearLog();
    writtenBeforeLog_ = port->written;
}

void ProgramRig::servicePass() {
    onLink([](RadioLink& link) { ServiceRadio(link); });
}
