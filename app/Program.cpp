#include "Program.h"

#include "ContextHelp.h"
#include "ShortcutKeys.h"
#include "config/ConfigRecord.h"
#include "panels/PanelHub.h"
#include "platform/Dialogs.h"
#include "platform/HelpViewer.h"
#include "platform/AudioMixer.h"
#include "platform/SerialPort.h"
#include "platform/WaveAudio.h"
#include "platform/WaveIn.h"
#include "voice/VoiceKeyer.h"

#include <QCoreApplication>

Program::Program(std::unique_ptr<SerialPort> serialPort, std::unique_ptr<Dialogs> dialogBoxes,
                 std::unique_ptr<WaveIn> soundInput)
    : port(std::move(serialPort)),
      dialogs(std::move(dialogBoxes)),
      waveIn(std::move(soundInput)),
      help(std::make_unique<QtHelpViewer>()),
      capture(*waveIn, audioBusy, *dialogs),
      configuration(comm, wave, *dialogs),
      link(*port, *dialogs, clock),
      mixer(std::make_unique<PulseAudioMixer>()),
      windows(*this),
      panels(std::make_unique<PanelHub>(*this)),
      waveAudio(std::make_unique<WaveAudio>()),
      keyer(std::make_unique<VoiceKeyer>(*this)),
      endProgram([] { QCoreApplication::exit(0); }),
      keyPreview_(std::make_unique<KeyPreview>(*this)),
      contextHelp_(std::make_unique<ContextHelp>(*this)) {}

Program::~Program() {
    // DTR down and the playback ended before anything else goes.
    keyer.reset();
    waveAudio.reset();
    // The link's thread ends before the windows it reports to.
    link.stop();
}

void Program::connectRadio(std::function<void()> then) {
    link.ConnectRadio(comm, PortDevice(comm, SerialDevicePath(configuration.Record())), std::move(then));
}
