// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowRegistry.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "platform/Clock.h"
#include "radio/CommParams.h"
#include "radio/LinkThread.h"
#include "spectrum/AudioBusy.h"
#include "spectrum/AudioCapture.h"
#include "spectrum/WaveFormat.h"

#include <functional>
#include <memory>

class ContextHelp;
class Dialogs;
class HelpViewer;
class KeyPreview;
class PanelHub;
class RadioSharing;
class SerialPort;
class AudioMixer;
class VoiceKeyer;
class WaveAudio;

// Everything the program shares for its whole run: the global records, the components the main window
// owns (the serial port, the dialogs, the sound input), the configuration, the window registry, the
// link on its own thread, and the hub that brings the link's reports to the panels. The real program
// and the tests build one each, with real or test components.
struct Program {
    Program(std::unique_ptr<SerialPort> serialPort, std::unique_ptr<Dialogs> dialogBoxes,
            std::unique_ptr<WaveIn> soundInput);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // (Re)connects with the current serial parameters and the configured device; `then` runs on the
    // interface thread once the connection has ended, whatever its outcome.
    void connectRadio(std::function<void()> then = {});
    // Hands tavik.ini's values to its writer and returns at once. The first failure of the run is told,
    // with the file's name; what did not reach the file is kept and goes with the next save that succeeds.
    void saveSettings();

    Clock clock;
    CommParams comm;  // the serial parameters, as the configuration and the Comm... window keep them
    WaveFormat wave;
    std::unique_ptr<SerialPort> port;  // the main window's COMM
    std::unique_ptr<Dialogs> dialogs;  // message boxes and FileSelect
    std::unique_ptr<WaveIn> waveIn;
    std::unique_ptr<HelpViewer> help;  // the help viewer; tests may put a stand-in here
    AudioBusy audioBusy;   // capture, playback and recording, one at a time
    AudioCapture capture;  // blocks from the sound input, read beside the interface
    Configuration configuration;
    Settings settings;  // tavik.ini in the working folder
    // Outlives the windows: the Mixer window's jobs beside the interface use it until the window ends.
    std::unique_ptr<AudioMixer> mixer;  // the sound devices' volumes
    LinkThread link;  // outlives the windows, which tell it of their closing
    WindowRegistry windows;
    std::unique_ptr<PanelHub> panels;
    std::unique_ptr<WaveAudio> waveAudio;  // the voice messages' playback and recording
    std::unique_ptr<VoiceKeyer> keyer;     // plays them, keyed, and offers the station ID
    std::unique_ptr<RadioSharing> sharing;  // the server that shares the radio with other programs
    // Ends the run at once, after the configuration was saved; quits the event loop unless replaced.
    std::function<void()> endProgram;

private:
    std::unique_ptr<KeyPreview> keyPreview_;
    void tellSettingsSetAside(const QString& movedTo, const QString& reason);
    void tellSettingsFailure(const QString& reason);

    bool settingsFailureTold_ = false;
    std::unique_ptr<ContextHelp> contextHelp_;
};
