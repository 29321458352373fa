#include "ProgramRig.h"

#include "SimSupport.h"
#include "StartUp.h"
#include "config/ConfigRecord.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"
#include "radio/RadioService.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

ProgramRig::ProgramRig(const Program::PanelsFactory& makePanels, radiosim::Options options)
    : sim(std::move(options)), previousFolder_(QDir::currentPath()) {
    QDir::setCurrent(folder_.path());
    auto scriptedDialogs = std::make_unique<ScriptedDialogs>();
    dialogs = scriptedDialogs.get();
    auto recorder = std::make_unique<ModemLineRecorder>(std::make_unique<QtSerialPort>());
    port = recorder.get();
    program = std::make_unique<Program>(std::move(recorder), std::move(scriptedDialogs),
                                        std::make_unique<PulseWaveIn>(), makePanels);
    program->endProgram = [this] { ended = true; };
    // The radio's pty as the configured named device, saved where StartUp will look for it.
    program->radio.Comm.PortIndex = kNamedDevicePort;
    SetSerialDevicePath(program->configuration.Record(), sim.devicePath());
    program->configuration.SaveConfiguration();
}

ProgramRig::~ProgramRig() {
    program.reset();
    QDir::setCurrent(previousFolder_);
}

void ProgramRig::startUp() {
    StartUp(*program);
}

void ProgramRig::runEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<std::string> ProgramRig::sent() {
    return SettledLog(sim, port->written - writtenBeforeLog_);
}

void ProgramRig::clearLog() {
    sim.clearLog();
    writtenBeforeLog_ = port->written;
}

void ProgramRig::servicePass() {
    ServiceRadio(program->link);
}
