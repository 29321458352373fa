#include "Program.h"

#include "ShortcutKeys.h"
#include "config/ConfigRecord.h"
#include "panels/PanelHub.h"
#include "platform/Dialogs.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"

#include <QCoreApplication>

Program::Program(std::unique_ptr<SerialPort> serialPort, std::unique_ptr<Dialogs> dialogBoxes,
                 std::unique_ptr<WaveIn> soundInput)
    : port(std::move(serialPort)),
      dialogs(std::move(dialogBoxes)),
      waveIn(std::move(soundInput)),
      capture(*waveIn, audioBusy, *dialogs),
      configuration(comm, wave, *dialogs),
      link(*port, *dialogs, clock),
      windows(*this),
      panels(std::make_unique<PanelHub>(*this)),
      endProgram([] { QCoreApplication::exit(0); }),
      keyPreview_(std::make_unique<KeyPreview>(*this)) {}

Program::~Program() {
    // The link's thread ends before the windows it reports to.
    link.stop();
}

void Program::connectRadio(std::function<void()> then) {
    link.ConnectRadio(comm, PortDevice(comm, SerialDevicePath(configuration.Record())), std::move(then));
}
