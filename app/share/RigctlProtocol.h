// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/RadioVocabulary.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text protocol of Hamlib's network radio daemon (rigctld), as the NET rigctl backend (radio model
// 2) and the programs built on it speak it, read and written as pure functions: one line in, the
// client's request out; the request and what the radio gave, the answer's text out. Loggers and
// digital-mode programs use the commands here; everything else is refused with an RPRT code.
namespace rigctl {

// The RPRT codes the answers use: 0, or Hamlib's error number, negated.
enum Code : int {
    kOk = 0,
    kInvalidArgument = -1,
    kNotImplemented = -4,
    kTimedOut = -5,
    kProtocolError = -8,
    kRejected = -9,
    kNotAvailable = -11,
    kInvalidVfo = -16,
    kSecurity = -19,
};

enum class Verb {
    SetFreq,
    GetFreq,
    SetMode,
    GetMode,
    SetVfo,
    GetVfo,
    SetSplitVfo,
    GetSplitVfo,
    SetSplitFreq,
    GetSplitFreq,
    SetSplitMode,
    GetSplitMode,
    SetPtt,
    GetPtt,
    SetRit,
    GetRit,
    SetXit,
    GetXit,
    GetLevel,
    SetPowerstat,
    GetPowerstat,
    GetVfoInfo,
    GetModes,
    DumpState,
    ChkVfo,
    GetLockMode,
    Quit,
};

using cat::Source;

// The longest line a client may send; anything longer is refused and skipped up to its end.
inline constexpr std::size_t kLongestLine = 1024;
// The radio's RIT/XIT offset as the RIT/XIT window's bar covers it, in Hz either way.
inline constexpr int kLargestOffset = 2540;

// One line of a client, read. `code` is kOk for a request that can be served; otherwise it is the
// refusal and the fields after it are not meaningful. `name` and `arguments` echo the command in
// the extended response mode; `separator` is 0 in the default mode, else the character that ends each
// record of the answer. The server answers the VFO check as rigctld's VFO mode does, so Hamlib's clients
// name the VFO a command addresses before its arguments ("f VFOB", "F VFOB 7030000"); a command without
// it addresses the client's current VFO, as before.
struct Request {
    int code = kOk;
    Verb verb = Verb::Quit;
    std::string name;
    std::string arguments;
    char separator = 0;
    Frequency frequency = 0;          // set_freq, set_split_freq
    cat::Mode mode = cat::Mode::Lsb;  // set_mode, set_split_mode
    std::optional<Source> vfo;        // set_vfo, set_split_vfo, get_vfo_info; nothing for currVFO
    std::optional<Source> target;     // the VFO the command addresses; nothing for the current one
    bool levelList = false;           // get_level ?: the levels the radio reads
    bool on = false;                  // set_split_vfo: split; set_ptt: transmit
    int offset = 0;                   // set_rit, set_xit, in Hz
};

// Reads one line without its newline (a carriage return before it is allowed). An empty line gives
// nothing: it asks for nothing and is not answered.
std::optional<Request> ReadLine(std::string_view line);
// The refusal of a line longer than kLongestLine.
Request OverlongLine();

// What the radio gave for a request: the values in the order the command lists them (get commands),
// or none; with kOk, or the refusal.
struct Answer {
    int code = kOk;
    std::vector<std::string> values;
};
// The answer's whole text, in the request's response mode, newline included.
std::string FormatAnswer(const Request& request, const Answer& answer);

// The client's word for a source: VFOA, VFOB, MEM.
std::string_view SourceToken(Source source);

// The S-meter level (the number of the METER window's S-bar lamps lit) in dB relative to S9, read
// along that window's scale: 6 dB an S unit up to S9, then its +20, +40 and +60 dB marks.
int StrengthFromSMeter(int level);

// The answer to get_modes: the modes a client may set, then the bandwidths (none: the passband is the
// filter window's).
std::vector<std::string> Modes();

// The answer to dump_state: the radio's ranges and what the server can do, in the layout the NET
// rigctl backend reads when it opens.
std::string DumpState();

}  // namespace rigctl
