// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

class Dialogs;
class QSettings;
class SerialPort;
struct CommandLine;
struct Program;

// The program's start, in order: load the configuration, calibrate the delay, create the main window
// (its load handler runs), connect to the radio, show the main window, check for a sound-input device
// and play the start-up sound, then poll the radio every 250 ms. The connection runs on the link's thread while the interface keeps
// running its events (its boxes are answered there); the rest follows when it has ended, and then
// `started` runs. Returns at once.
void StartUp(Program& program, std::function<void()> started = {});

// The sound-input check: with no device, "No wave audio device found!" and the Spectrum and Voice menus
// disabled, and false; otherwise the first device's name in a "Wave Device" box.
bool CheckWaveDevice(Program& program);

// Plays "intro.wav" (from the working folder, else the installed one) to its end, then `then`.
void PlayIntro(Program& program, std::function<void()> then);

// Where the serial trace goes: --trace's file, else the setting "trace/file" (a relative name is in the
// working folder); empty for no trace.
QString SerialTraceFileName(const CommandLine& line, QSettings& settings);

// The port the program talks to the radio through: `port` itself when `file` is empty, else `port` with
// every exchange written to `file`. A file that cannot be opened is told in a box and on standard error,
// and the program runs on without a trace.
std::unique_ptr<SerialPort> TraceSerialPort(std::unique_ptr<SerialPort> port, const QString& file,
                                            Dialogs& dialogs);
