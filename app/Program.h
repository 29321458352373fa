#pragma once

#include "WindowRegistry.h"
#include "config/Configuration.h"
#include "platform/Clock.h"
#include "radio/RadioLink.h"
#include "radio/RadioState.h"
#include "spectrum/WaveFormat.h"

#include <functional>
#include <memory>

class Dialogs;
class KeyPreview;
class RadioPanels;
class SerialPort;
class WaveIn;

// Everything the program shares for its whole run: the global records, the components the main window
// owns (the serial port, the dialogs, the sound input), the configuration, the window registry, the
// panels as the radio link reaches them, and the link itself. The real program and the tests build
// one each, with real or test components.
struct Program {
    using PanelsFactory = std::function<std::unique_ptr<RadioPanels>(Program&)>;

    Program(std::unique_ptr<SerialPort> serialPort, std::unique_ptr<Dialogs> dialogBoxes,
            std::unique_ptr<WaveIn> soundInput, const PanelsFactory& makePanels);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Clock clock;
    RadioState radio;
    WaveFormat wave;
    std::unique_ptr<SerialPort> port;  // the main window's COMM
    std::unique_ptr<Dialogs> dialogs;  // message boxes and FileSelect
    std::unique_ptr<WaveIn> waveIn;
    Configuration configuration;
    WindowRegistry windows;
    std::unique_ptr<RadioPanels> panels;
    RadioLink link;
    // Ends the run at once, after the configuration was saved; quits the event loop unless replaced.
    std::function<void()> endProgram;

private:
    std::unique_ptr<KeyPreview> keyPreview_;
};
