#pragma once

#include <functional>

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
