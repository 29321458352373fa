// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "share/RadioSharing.h"
#include "voice/VoiceKeyer.h"

#include <QCoreApplication>
#include <QDir>

Program::Program(std::unique_ptr<SerialPort> serialPort, std::unique_ptr<Dialogs> dialogBoxes,
                 std::unique_ptr<WaveIn> soundInput)
    : port(std::move(serialPort)),
      dialogs(std::move(dialogBoxes)),
      waveIn(std::move(soundInput)),
      // The help window opens at its remembered place, as the registry's windows do, and Ctrl+Q ends
      // the program there too.
      help(std::make_unique<QtHelpViewer>(QString(),
                                          [this](QWidget& window) {
                                              windows.places().watch(window);
                                              EnableQuitKey(window);
                                          })),
      capture(*waveIn, audioBusy, *dialogs),
      configuration(comm, wave, *dialogs),
      mixer(std::make_unique<PulseAudioMixer>()),
      link(*port, *dialogs, clock),
      windows(*this),
      panels(std::make_unique<PanelHub>(*this)),
      waveAudio(std::make_unique<WaveAudio>()),
      keyer(std::make_unique<VoiceKeyer>(*this)),
      sharing(std::make_unique<RadioSharing>(*this)),
      endProgram([] { QCoreApplication::exit(0); }),
      keyPreview_(std::make_unique<KeyPreview>(*this)),
      contextHelp_(std::make_unique<ContextHelp>(*this)) {
    settings.movedAside = [this](const QString& movedTo, const QString& reason) {
        tellSettingsSetAside(movedTo, reason);
    };
    settings.writeFailed = [this](const QString& reason) { tellSettingsFailure(reason); };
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

void Program::saveSettings() {
    settings.save();
}

void Program::tellSettingsSetAside(const QString& movedTo, const QString& reason) {
    const QString file = QDir::toNativeSeparators(settings.fileName());
    const QString text =
        movedTo.isEmpty()
            ? QStringLiteral(
                  "Tavik cannot read its settings file %1: %2. It leaves the file as it is and saves "
                  "no settings until it ends; the window places and options are the usual ones.")
                  .arg(file, reason)
            : QStringLiteral(
                  "Tavik cannot read its settings file %1: %2. The file is kept as it was, renamed "
                  "%3; Tavik starts a new one with the usual window places and options.")
                  .arg(file, reason, QDir::toNativeSeparators(movedTo));
    dialogs->message(text, QStringLiteral("Settings"));
}

void Program::tellSettingsFailure(const QString& reason) {
    if (settingsFailureTold_) {
        return;
    }
    settingsFailureTold_ = true;
    dialogs->message(
        QStringLiteral(
            "Tavik's settings (the window places, the VFO windows' saved frequencies, the sharing) "
            "cannot be saved to %1: %2. They last until Tavik ends.")
            .arg(QDir::toNativeSeparators(settings.fileName()), reason),
        QStringLiteral("Settings"));
}
