// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigctlProtocol.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>

namespace rigctl {

namespace {

// What one argument of a command holds.
enum class Argument { Frequency, Mode, Passband, Vfo, Split, Ptt, Offset, Level, PowerStatus };

// One command: its letter (0 for those with a long name only), its long name, what it takes and the
// names of the values it answers with, as the extended response mode labels them (a value without a
// name is written bare); `addressed` when a VFO may come before its arguments.
struct Command {
    char letter;
    std::string_view name;
    Verb verb;
    std::vector<Argument> arguments;
    std::vector<std::string_view> keys;
    bool addressed = false;
};

const std::vector<Command>& Commands() {
    using A = Argument;
    static const std::vector<Command> commands = {
        {'F', "set_freq", Verb::SetFreq, {A::Frequency}, {}, true},
        {'f', "get_freq", Verb::GetFreq, {}, {"Frequency"}, true},
        {'M', "set_mode", Verb::SetMode, {A::Mode, A::Passband}, {}, true},
        {'m', "get_mode", Verb::GetMode, {}, {"Mode", "Passband"}, true},
        {'V', "set_vfo", Verb::SetVfo, {A::Vfo}, {}},
        {'v', "get_vfo", Verb::GetVfo, {}, {"VFO"}},
        {'S', "set_split_vfo", Verb::SetSplitVfo, {A::Split, A::Vfo}, {}, true},
        {'s', "get_split_vfo", Verb::GetSplitVfo, {}, {"Split", "TX VFO"}, true},
        {'I', "set_split_freq", Verb::SetSplitFreq, {A::Frequency}, {}, true},
        {'i', "get_split_freq", Verb::GetSplitFreq, {}, {"TX Frequency"}, true},
        {'X', "set_split_mode", Verb::SetSplitMode, {A::Mode, A::Passband}, {}, true},
        {'x', "get_split_mode", Verb::GetSplitMode, {}, {"TX Mode", "TX Passband"}, true},
        {'T', "set_ptt", Verb::SetPtt, {A::Ptt}, {}, true},
        {'t', "get_ptt", Verb::GetPtt, {}, {"PTT"}, true},
        {'J', "set_rit", Verb::SetRit, {A::Offset}, {}, true},
        {'j', "get_rit", Verb::GetRit, {}, {"RIT"}, true},
        {'Z', "set_xit", Verb::SetXit, {A::Offset}, {}, true},
        {'z', "get_xit", Verb::GetXit, {}, {"XIT"}, true},
        {'l', "get_level", Verb::GetLevel, {A::Level}, {}, true},  // the value bare, as rigctld writes it
        {0, "set_powerstat", Verb::SetPowerstat, {A::PowerStatus}, {}},
        {0, "get_powerstat", Verb::GetPowerstat, {}, {"Power Status"}},
        {0, "get_vfo_info", Verb::GetVfoInfo, {A::Vfo}, {"Freq", "Mode", "Width", "Split", "SatMode"}},
        {0, "get_modes", Verb::GetModes, {}, {"Modes"}},
        {0, "dump_state", Verb::DumpState, {}, {}},
        {0, "chk_vfo", Verb::ChkVfo, {}, {"ChkVFO"}},
        {0, "get_lock_mode", Verb::GetLockMode, {}, {"Locked"}},
        {'q', "quit", Verb::Quit, {}, {}},
        {'Q', "quit", Verb::Quit, {}, {}},
    };
    return commands;
}

// A backslash introduces a long name, so \get_freq and f find the same row, while a bare get_freq
// finds none. Rows without a letter hold 0, which no word can match because ReadLine refuses
// unprintable characters first.
const Command* FindCommand(std::string_view word) {
    const std::vector<Command>& commands = Commands();
    const auto found = std::find_if(commands.begin(), commands.end(), [word](const Command& command) {
        return word.size() > 1 && word.front() == '\\' ? command.name == word.substr(1)
                                                       : word.size() == 1 && command.letter == word.front();
    });
    return found == commands.end() ? nullptr : &*found;
}

// The position is the Source value, used as an index both when reading a word and when writing
// one.
constexpr std::array<std::string_view, 3> kSourceTokens = {"VFOA", "VFOB", "MEM"};

bool Printable(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); });
}

// The words are views into the text, so they are usable only as long as it is. Runs of spaces and
// tabs count as one gap: "M  USB 0" gives M, USB and 0.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

template <typename Number>
std::optional<Number> Whole(std::string_view word) {
    // The number has to fill the whole word: 12x, +5 and a value too large for the type are all
    // refused, while -5 is read.
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// A frequency in Hz, whole or with a fraction (the NET rigctl backend sends "14074000.000000").
std::optional<Frequency> ReadFrequency(std::string_view word) {
    double hz = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), hz);
    // from_chars also accepts inf and nan, which have no meaningful conversion to a whole
    // frequency.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(hz)) {
        return std::nullopt;
    }
    const double rounded = std::round(hz);
    // The range is tested after rounding, so 99999.6 becomes 100000 and is accepted, while 99999.4
    // becomes 99999 and is refused.
    if (rounded < kLowestFrequency || rounded > kHighestFrequency) {
        return std::nullopt;
    }
    return static_cast<Frequency>(rounded);
}

// VFOA, VFOB, MEM, Main and Sub (Hamlib's names for A and B on radios that have them), or currVFO (and
// VFO) for the one in use; false for any other word.
bool ReadVfo(std::string_view word, std::optional<Source>& vfo) {
    if (word == "currVFO" || word == "VFO") {
        vfo.reset();
        return true;
    }
    if (word == "Main" || word == "Sub") {
        vfo = word == "Main" ? Source::VfoA : Source::VfoB;
        return true;
    }
    const auto found = std::find(kSourceTokens.begin(), kSourceTokens.end(), word);
    if (found == kSourceTokens.end()) {
        return false;
    }
    vfo = static_cast<Source>(std::distance(kSourceTokens.begin(), found));
    return true;
}

// Reads one argument into the request; the refusal's code, or kOk.
int ReadArgument(Argument kind, std::string_view word, Request& request) {
    switch (kind) {
        case Argument::Frequency: {
            const std::optional<Frequency> hz = ReadFrequency(word);
            request.frequency = hz.value_or(0);
            return hz ? kOk : kInvalidArgument;
        }
        case Argument::Mode: {
            const std::optional<cat::Mode> mode = cat::ModeOfNetworkName(word);
            request.mode = mode.value_or(cat::Mode::Lsb);
            return mode ? kOk : kInvalidArgument;
        }
        case Argument::Passband:  // taken and ignored: the radio's filters are the filter window's
            return Whole<long long>(word) ? kOk : kInvalidArgument;
        case Argument::Vfo:
            return ReadVfo(word, request.vfo) ? kOk : kInvalidVfo;
        case Argument::Split:
        case Argument::Ptt: {
            const std::optional<int> value = Whole<int>(word);
            const int highest = kind == Argument::Split ? 1 : 3;  // PTT 2 and 3 are mic and data
            request.on = value.value_or(0) != 0;
            return value && *value >= 0 && *value <= highest ? kOk : kInvalidArgument;
        }
        case Argument::Offset: {
            const std::optional<int> hz = Whole<int>(word);
            request.offset = hz.value_or(0);
            return hz && std::abs(*hz) <= kLargestOffset ? kOk : kInvalidArgument;
        }
        case Argument::Level:
            request.levelList = word == "?";
            return word == "STRENGTH" || request.levelList ? kOk : kNotAvailable;
        case Argument::PowerStatus: {
            const std::optional<int> value = Whole<int>(word);
            return value && *value >= 0 && *value <= 2 ? kOk : kInvalidArgument;
        }
    }
    return kInvalidArgument;
}

// The separator of the extended response mode a first character asks for, or 0 for none.
char SeparatorOf(char first) {
    switch (first) {
        case '+':
            return '\n';
        case ';':
        case '|':
        case ',':
            return first;
        default:
            return 0;
    }
}

std::string Join(const std::vector<std::string_view>& words, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) {
        text += (text.empty() ? "" : " ") + std::string(words[i]);
    }
    return text;
}

// Reads the command and its arguments into `request`.
void ReadCommand(std::string_view text, Request& request) {
    const std::vector<std::string_view> words = Words(text);
    if (words.empty()) {
        request.code = kNotImplemented;
        return;
    }
    request.arguments = Join(words, 1);
    const Command* command = FindCommand(words.front());
    if (command == nullptr) {
        request.name = std::string(words.front());
        request.code = kNotImplemented;
        return;
    }
    request.name = std::string(command->name);
    request.verb = command->verb;
    std::size_t first = 1;
    if (command->addressed && words.size() == command->arguments.size() + 2) {
        request.code = ReadVfo(words[1], request.target) ? kOk : kInvalidArgument;
        first = 2;
    }
    if (words.size() - first != command->arguments.size()) {
        request.code = kInvalidArgument;
        return;
    }
    for (std::size_t i = 0; i < command->arguments.size() && request.code == kOk; ++i) {
        request.code = ReadArgument(command->arguments[i], words[i + first], request);
    }
}

const Command& CommandOf(Verb verb) {
    const std::vector<Command>& commands = Commands();
    // The result is dereferenced without a test, which holds only while every Verb has a row in
    // the table.
    return *std::find_if(commands.begin(), commands.end(),
                         [verb](const Command& command) { return command.verb == verb; });
}

}  // namespace

std::optional<Request> ReadLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
        return std::nullopt;
    }
    Request request;
    // Only the very first character counts: in " +f" the blank comes first, so the plus stays part
    // of the word and the command is unknown.
    request.separator = SeparatorOf(line.front());
    if (request.separator != 0) {
        line.remove_prefix(1);
    }
    // The separator is already set, so the refusal of a garbled line still follows the client's
    // response mode, with an empty name.
    if (!Printable(line)) {
        request.code = kProtocolError;
        return request;
    }
    ReadCommand(line, request);
    return request;
}

Request OverlongLine() {
    Request request;
    request.code = kProtocolError;
    return request;
}

// For get_freq giving 14074000, the default mode answers just the value's line. After a plus the
// answer is get_freq:, Frequency: 14074000 and RPRT 0, each on its own line; after a semicolon the
// same records stand on one line, parted by semicolons.
std::string FormatAnswer(const Request& request, const Answer& answer) {
    const std::string code = "RPRT " + std::to_string(answer.code) + "\n";
    if (request.separator == 0) {
        // In the default mode values and code exclude each other: a successful get sends its
        // values alone, and the RPRT line goes out only for a refusal or when there are no values.
        if (answer.code != kOk || answer.values.empty()) {
            return code;
        }
        std::string text;
        for (const std::string& value : answer.values) {
            text += value + "\n";
        }
        return text;
    }
    const char separator = request.separator;
    std::string text =
        request.name + ":" + (request.arguments.empty() ? "" : " " + request.arguments) + separator;
    if (answer.code == kOk) {
        const std::vector<std::string_view> none;
        // A refused request may still hold the default verb, whose keys would not belong to it.
        const std::vector<std::string_view>& keys = request.code == kOk ? CommandOf(request.verb).keys : none;
        for (std::size_t i = 0; i < answer.values.size(); ++i) {
            // Values beyond the keys go out without a label, as they would for dump_state, which
            // lists none.
            text += (i < keys.size() ? std::string(keys[i]) + ": " : std::string()) + answer.values[i] +
                    separator;
        }
    }
    return text + code;
}

std::string_view SourceToken(Source source) {
    return kSourceTokens.at(static_cast<std::size_t>(source));
}

int StrengthFromSMeter(int level) {
    // The S-bar's lamp n ends at 720 + 120 n twips; the scale's marks stand at S1 (2 lamps), S3, S5,
    // S7 and S9 (14 lamps) three lamps apart, then at +20 (20 lamps), +40 (25) and +60 dB (30).
    struct Mark {
        int lamps;
        int db;
    };
    constexpr std::array<Mark, 5> kMarks = {{{0, -56}, {14, 0}, {20, 20}, {25, 40}, {30, 60}}};
    // Levels outside the scale take its ends: -3 gives -56 dB and 35 gives 60 dB.
    const int lamps = std::clamp(level, 0, kMarks.back().lamps);
    // Starts at 1 because each mark is paired with the one below it. Level 2 lies in the first
    // stretch: -56 + 2 * 56 / 14 = -48 dB, which is S1; level 17 lies in the second: 0 + 3 * 20 /
    // 6 = 10 dB.
    for (std::size_t i = 1; i < kMarks.size(); ++i) {
        if (lamps <= kMarks[i].lamps) {
            const Mark low = kMarks[i - 1];
            const Mark high = kMarks[i];
            // The cast keeps the fraction until the rounding: level 15 gives 3.33 and so 3 dB.
            const double db = low.db + static_cast<double>(lamps - low.lamps) * (high.db - low.db) /
                                           (high.lamps - low.lamps);
            return static_cast<int>(std::lround(db));
        }
    }
    return kMarks.back().db;
}

std::vector<std::string> Modes() {
    return {"AM CW USB LSB RTTY FM CWR RTTYR PKTLSB PKTUSB ", "Bandwidths:"};
}

std::string DumpState() {
    // Modes LSB, USB, CW, CWR, AM, FM, RTTY and RTTYR, and PKTLSB and PKTUSB (set as LSB and USB); VFO A,
    // VFO B and memory; the STRENGTH level. Frequency, mode, level, RIT/XIT and PTT commands name the VFO
    // they address (targetable), so Hamlib's clients never switch the radio's VFO to reach the other.
    return "1\n"                                                         // protocol version
           "2\n"                                                         // radio model: NET rigctl
           "2\n"                                                         // ITU region
           "100000.000000 30000000.000000 0xdbf -1 -1 0x10000003 0x1\n"  // receive range
           "0 0 0 0 0 0 0\n"
           "100000.000000 30000000.000000 0xdbf -1 -1 0x10000003 0x1\n"  // transmit range
           "0 0 0 0 0 0 0\n"
           "0xdbf 10\n"  // tuning step
           "0 0\n"
           "0 0\n"         // no filter list: the passband is told as 0, the default
           "2540\n"        // largest RIT
           "2540\n"        // largest XIT
           "0\n"           // largest IF shift
           "0\n"           // announcements
           "\n"            // preamplifiers
           "\n"            // attenuators
           "0x0\n"         // functions read
           "0x0\n"         // functions set
           "0x40000000\n"  // levels read: STRENGTH
           "0x0\n"         // levels set
           "0x0\n"         // parameters read
           "0x0\n"         // parameters set
           "targetable_vfo=0xe3\n"  // frequency, mode, level, RIT/XIT, PTT
           "has_set_vfo=1\n"
           "has_get_vfo=1\n"
           "has_set_freq=1\n"
           "has_get_freq=1\n"
           "done\n";
}

}  // namespace rigctl
