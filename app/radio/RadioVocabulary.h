// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

using Frequency = std::int64_t;  // Hz, at most 11 digits

// The tuning range of the panels, 100 kHz to 30 MHz.
inline constexpr Frequency kLowestFrequency = 100000;
inline constexpr Frequency kHighestFrequency = 30000000;

// The radio's vocabulary as types: its VFOs, modes, receive and transmit sources, transmit meters and
// memory halves, each with the digit that stands for it on the wire. Everything that names a mode (the
// mode command, the status answer, the memory records, the Modes window's buttons, the memory windows,
// the network clients' words) takes it from the one table here.
namespace cat {

enum class Vfo { A, B };
enum class Slope { Low, High };  // the slope-tune values SL and SH

enum class Mode { Lsb, Usb, Cw, Fm, Am, Fsk, CwR, Tune, FskR };

struct ModeEntry {
    Mode mode;
    int digit;            // MD, the status answer's character 30, the memory records
    const char* button;   // the Modes window's option button
    const char* name;     // its caption, as the memory windows and the status line name the mode
    const char* network;  // the word of the network clients (Hamlib's)
};

// In digit order. TUNE is told to network clients as CW, which comes first, so a client's CW sets CW.
inline constexpr ModeEntry kModes[] = {
    {Mode::Lsb, 1, "LSB", "LSB", "LSB"},       {Mode::Usb, 2, "USB", "USB", "USB"},
    {Mode::Cw, 3, "CW", "CW", "CW"},           {Mode::Fm, 4, "FM", "FM", "FM"},
    {Mode::Am, 5, "AM", "AM", "AM"},           {Mode::Fsk, 6, "FSK", "FSK", "RTTY"},
    {Mode::CwR, 7, "CWR", "CW-R", "CWR"},      {Mode::Tune, 8, "TUNE", "TUNE", "CW"},
    {Mode::FskR, 9, "FSKR", "FSK-R", "RTTYR"},
};

const ModeEntry& EntryOf(Mode mode);
int Digit(Mode mode);
// The mode of a digit; nothing for a digit outside 1..9.
std::optional<Mode> ModeOfDigit(int digit);
std::string_view ModeName(Mode mode);
// The mode's name, or an empty text for none.
std::string_view ModeName(std::optional<Mode> mode);
// The radio's mode for a network client's word: the first mode it names, or the mode a data mode is
// sent in (PKTUSB is USB, PKTLSB is LSB); nothing for a word no mode has.
std::optional<Mode> ModeOfNetworkName(std::string_view word);

// What the radio receives or transmits on: digits 0, 1, 2 on the wire and in the status answer.
enum class Source { VfoA, VfoB, Memory };
int Digit(Source source);
std::optional<Source> SourceOfDigit(int digit);

// The transmit meter the radio reads: digits 0..3 in the meter commands.
enum class Meter { None, Swr, Comp, Alc };
int Digit(Meter meter);
std::optional<Meter> MeterOfDigit(int digit);

// The IF filters of each IF, as the filter command codes them, with the filter window's caption; in
// the window's order.
struct FilterChoice {
    int code;
    const char* caption;
};
inline constexpr FilterChoice kFilters883[] = {
    {2, "None"}, {5, "6.0 KHz"}, {7, "2.7 KHz"}, {9, "500"}, {10, "270"}};
inline constexpr FilterChoice kFilters455[] = {{2, "12 KHz"}, {5, "6.0 KHz"}, {7, "2.7 KHz"}, {9, "500"}};
// The slope-tune values run from 0 to this.
inline constexpr int kSlopeMax = 20;

// The halves of a memory channel: digits 0 and 1 in the memory commands.
enum class MemoryHalf { Receive, Transmit };
int Digit(MemoryHalf half);

}  // namespace cat
