// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowPlaces.h"
#include "WindowRegistry.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "platform/Clock.h"
#include "radio/CommParams.h"
#include "radio/LinkThread.h"
#include "radio/RadioModel.h"
#include "spectrum/AudioBusy.h"
#include "spectrum/AudioCapture.h"
#include "spectrum/WaveFormat.h"

#include <functional>
#include <memory>

class AudioMixer;
class Dialogs;
class HelpViewer;
class KeyRouter;
class RadioSharing;
class RemoteAccess;
class TransmitterHolder;
class SerialPort;
class TavikWindow;
class VoiceKeyer;
class WaveAudio;

// The composition root: it builds the services the program shares for its whole run (the serial port,
// the dialogs, the sound input and output, the configuration and the settings, the link on its own
// thread and the model its readings keep, the voice keyer, the sharing server, the remote station) and
// defines every window
// with the narrow interfaces it uses, so no window reaches a service it does not use, nor another
// window. It wires what one window asks of another, the main window's menus and their states, and the
// program's end. The real program and the tests build one each, with real or test components.
struct Program {
    Program(std::unique_ptr<SerialPort> serialPort, std::unique_ptr<Dialogs> dialogBoxes,
            std::unique_ptr<WaveIn> soundInput);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // (Re)connects with the current serial parameters and the configured device; `then` runs on the
    // interface thread once the connection has ended, whatever its outcome.
    void connectRadio(std::function<void()> then = {});
    // The main window, made the first time it is asked for: at start-up, once the configuration is
    // loaded.
    TavikWindow& main();
    // Every way out of the program (File > Exit, Ctrl+X, the main window closed, a termination signal):
    // saves the configuration, the windows' places and a recording in hand, closes the help viewer,
    // stops the voice keyer, lowers DTR and ends the run at once.
    void exit();
    // Voice > Record...: asks for the file to record into, takes the sound device and opens the recorder.
    // Cancelling, or a name with a wildcard, does nothing.
    void startRecording();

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
    LinkThread link;   // outlives the windows, which tell it of their closing
    RadioModel model;  // the link's readings, as the windows show them
    WindowPlaces places;
    WindowRegistry windows;
    std::unique_ptr<WaveAudio> waveAudio;   // the voice messages' playback and recording
    std::unique_ptr<VoiceKeyer> keyer;      // plays them, keyed, and offers the station ID
    // Keys the transmitter for the network's clients, one at a time; a voice message takes it back.
    std::unique_ptr<TransmitterHolder> transmitter;
    std::unique_ptr<RadioSharing> sharing;  // the server that shares the radio with other programs
    std::unique_ptr<RemoteAccess> remote;   // the radio in a browser
    // Ends the run at once, after the configuration was saved; quits the event loop unless replaced.
    std::function<void()> endProgram;

private:
    class PlaybackShown;

    void defineWindows();
    void showAbout();
    void showRemoteWindow();
    void buildMain();
    void followSpectrumWindows();
    void showMemoryList(QWidget& editor);
    void goToChannel(int channel);
    void tellSettingsSetAside(const QString& movedTo, const QString& reason);
    void tellSettingsFailure(const QString& reason);

    std::unique_ptr<PlaybackShown> playbackShown_;
    std::unique_ptr<TavikWindow> main_;
    std::unique_ptr<KeyRouter> keys_;
    QObject recorderTurn_;  // the recorder's turn in the queue for the sound device
    bool settingsFailureTold_ = false;
};
