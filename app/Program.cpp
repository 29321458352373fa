// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "ContextHelp.h"
#include "ShortcutKeys.h"
#include "config/ConfigRecord.h"
#include "platform/Dialogs.h"
#include "platform/HelpViewer.h"
#include "platform/AudioMixer.h"
#include "platform/SerialPort.h"
#include "platform/WaveAudio.h"
#include "platform/WaveIn.h"
#include "share/RadioSharing.h"
#include "voice/VoiceKeyer.h"

#include <QCoreApplication>
#include <QDir>

Program::Program(std::unique_ptr<SerialPort> serialPort, std::unique_ptr<Dialogs> dialogBoxes,
                 std::unique_ptr<WaveIn> soundInput)
    : port(std::move(serialPort)),
      dialogs(std::move(dialogBoxes)),
      waveIn(std::move(soundInput)),
      // The help window opens at its remembered place, as the registry's windows do.
      help(std::make_unique<QtHelpViewer>(QString(),
                                          [this](QWidget& window) { windows.places().watch(window); })),
      capture(*waveIn, audioBusy, *dialogs),
      configuration(comm, wave, *dialogs),
      mixer(std::make_unique<PulseAudioMixer>()),
      link(*port, *dialogs, clock),
      windows(*this),
      waveAudio(std::make_unique<WaveAudio>()),
      keyer(std::make_unique<VoiceKeyer>(*this)),
      sharing(std::make_unique<RadioSharing>(*this)),
      endProgram([] { QCoreApplication::exit(0); }),
      keyPreview_(std::make_unique<KeyPreview>(*this)),
      contextHelp_(std::make_unique<ContextHelp>(*this)) {
    QObject::connect(&link, &LinkThread::reading, &model, &RadioModel::take);
}

Program::~Program() {
    // No client keys or asks anything more; DTR down and the playback ended before anything else goes.
    sharing.reset();
    keyer.reset();
    waveAudio.reset();
    // The link's thread ends before the windows it reports to.
    link.stop();
}

void Program::connectRadio(std::function<void()> then) {
    link.ConnectRadio(comm, PortDevice(comm, SerialDevicePath(configuration.Record())), std::move(then));
}

bool Program::saveSettings() {
    if (settings.save()) {
        return true;
    }
    if (!settingsFailureTold_) {
        settingsFailureTold_ = true;
        const QString reason = settings.values().status() == QSettings::FormatError
                                   ? QStringLiteral("the file is not a settings file Tavik can read")
                                   : QStringLiteral("the file or its folder cannot be written");
        dialogs->message(
            QStringLiteral("Tavik's settings (the window places, the VFO windows' saved frequencies, the sharing) "
                           "cannot be saved to %1: %2. They last until Tavik ends.")
                .arg(QDir::toNativeSeparators(settings.fileName()), reason),
            QStringLiteral("Settings"));
    }
    return false;
}
