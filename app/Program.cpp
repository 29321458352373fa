#include "Program.h"

#include "ShortcutKeys.h"
#include "platform/Dialogs.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"
#include "radio/RadioPanels.h"

#include <QCoreApplication>

Program::Program(std::unique_ptr<SerialPort> serialPort, std::unique_ptr<Dialogs> dialogBoxes,
                 std::unique_ptr<WaveIn> soundInput, const PanelsFactory& makePanels)
    : port(std::move(serialPort)),
      dialogs(std::move(dialogBoxes)),
      waveIn(std::move(soundInput)),
      configuration(radio.Comm, wave, *dialogs),
      windows(*this),
      panels(makePanels(*this)),
      link(radio, *port, *dialogs, clock, *panels, configuration.Record()),
      endProgram([] { QCoreApplication::exit(0); }),
      keyPreview_(std::make_unique<KeyPreview>(*this)) {}

Program::~Program() = default;
