// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrontPanel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iomanip>
#include <span>
#include <sstream>
#include <stdexcept>

// The front-panel language: one command word, then its arguments, separated by blanks; a "..." part
// keeps its blanks. Each word maps to a handler in one table, which also gives `help` its text.
namespace radiosim {
namespace {

// Turns a typed line into a call on the simulated radio and a text reply. FrontPanel splits the
// line into words; Run finds the first word's table entry, checks the argument count and calls the
// handler, which parses the rest and reads or changes the radio. Handlers parse what they need
// before they change anything, so a bad argument leaves the radio as it was. Bad input travels up
// as PanelError: Run adds the command and its usage, and FrontPanel makes it the reply.
class PanelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Words = std::vector<std::string>;

constexpr std::int64_t kMaxFrequency = 99999999999;
constexpr int kMaxLevel = 9999;

// Quotes are dropped and may open inside a word, so match="MR0 30" becomes the single word
// match=MR0 30. A quote character itself cannot be part of a word.
Words Split(std::string_view line) {
    Words words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // Counts as a word even if nothing follows, so "" yields an empty argument rather than
            // none.
            inWord = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
            }
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        throw PanelError("a quote is not closed");
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A whole number with an optional sign; commas between digits are allowed (30,000,000).
std::int64_t Number(const std::string& word, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    std::size_t digits = 0;
    const bool negative = !word.empty() && word.front() == '-';
    const std::size_t start = !word.empty() && (word.front() == '-' || word.front() == '+') ? 1 : 0;
    for (std::size_t i = start; i < word.size(); ++i) {
        const char c = word[i];
        if (c == ',' && digits > 0) {
            continue;
        }
        // At most eighteen digits are read, leading zeros included. Such a value fits 64 bits, so
        // the sum cannot overflow before the range check.
        if (c < '0' || c > '9' || digits == 18) {
            throw PanelError("'" + word + "' is not a number");
        }
        value = value * 10 + (c - '0');
        ++digits;
    }
    // Catches an empty word and a lone sign.
    if (digits == 0) {
        throw PanelError("'" + word + "' is not a number");
    }
    value = negative ? -value : value;
    if (value < low || value > high) {
        throw PanelError(word + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    }
    return value;
}

int Bounded(const std::string& word, int low, int high) {
    // The cast loses nothing, as Number() has kept the value between two int bounds.
    return static_cast<int>(Number(word, low, high));
}

// The position of `word` among `names`, case-insensitively.
int Choice(const std::string& word, std::span<const std::string_view> names) {
    // Only the typed word is lowered, so the names in the tables must be lower case to be found.
    const std::string lower = Lower(word);
    const auto found = std::find(names.begin(), names.end(), lower);
    if (found == names.end()) {
        std::string choices;
        for (const std::string_view name : names) {
            choices += choices.empty() ? std::string(name) : "|" + std::string(name);
        }
        throw PanelError("'" + word + "' is not one of " + choices);
    }
    return static_cast<int>(found - names.begin());
}

// Flag() takes the position modulo 2, so positions 0 to 3 give 0, 1, 0, 1; further spellings must
// come in off/on pairs.
constexpr std::array<std::string_view, 4> kFlags = {"off", "on", "0", "1"};
constexpr std::array<std::string_view, 3> kSources = {"a", "b", "mem"};
constexpr std::array<std::string_view, 2> kHalves = {"rx", "tx"};
constexpr std::array<std::string_view, 4> kMeters = {"none", "swr", "comp", "alc"};
// The position is the mode code: usb is 2 and fsk-r is 9.
constexpr std::array<std::string_view, 10> kModeNames = {"none", "lsb", "usb",  "cw",   "fm",
                                                         "am",   "fsk", "cw-r", "tune", "fsk-r"};
// The order must be that of FaultKind: AddFault() casts a position to the enum and DescribeFault()
// indexes with it.
constexpr std::array<std::string_view, 8> kFaultNames = {"late",  "drop",    "cut",     "lengthen",
                                                         "noise", "replace", "silence", "hangup"};

int Flag(const std::string& word) {
    return Choice(word, kFlags) % 2;
}

// A mode by its code or its name; `none` (code 0) only where a memory half may have no mode.
int Mode(const std::string& word, int lowest) {
    const bool numeric = !word.empty() && std::isdigit(static_cast<unsigned char>(word.front())) != 0;
    const int mode = numeric ? Bounded(word, lowest, 9) : Choice(word, kModeNames);
    // Bounded() has already refused a code that is too low; this catches `none`, which Choice()
    // accepts as 0, when `lowest` is 1.
    if (mode < lowest) {
        throw PanelError("a mode is needed here");
    }
    return mode;
}

// A frequency with digit-group commas: 14,195,000.
std::string Grouped(std::int64_t hz) {
    const std::string digits = std::to_string(hz);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: the eight digits of 14195000
        // get one before the third and one before the sixth.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

// The change runs while update() holds the radio's mutex, so it must not call the radio again,
// which would deadlock. Handlers give it values parsed beforehand.
std::string Change(RadioSim& radio, const std::function<void(RadioModel&)>& change) {
    radio.update(change);
    return "ok";
}

struct FaultOption {
    std::string_view key;
    void (*set)(Fault&, const std::string&);
};

// Keeps skip + count at 2,000,000 or less, well inside an int when Due() adds them.
constexpr int kMaxCount = 1000000;

const FaultOption kFaultOptions[] = {
    {"match", [](Fault& f, const std::string& v) { f.match = v; }},
    {"skip", [](Fault& f, const std::string& v) { f.skip = Bounded(v, 0, kMaxCount); }},
    {"count", [](Fault& f, const std::string& v) { f.count = Bounded(v, -1, kMaxCount); }},
    {"amount", [](Fault& f, const std::string& v) { f.amount = Bounded(v, 0, kMaxCount); }},
    {"text", [](Fault& f, const std::string& v) { f.text = v; }},
};

void SetFaultOption(Fault& fault, const std::string& option) {
    const std::size_t equals = option.find('=');
    // Cuts at the first '=', so text=a=b sets a=b. Without one the key is the whole option, which
    // is why `equals` is tested below too: a bare `skip` would otherwise be found.
    const std::string key = option.substr(0, equals);
    const auto* found = std::find_if(std::begin(kFaultOptions), std::end(kFaultOptions),
                                     [&key](const FaultOption& o) { return o.key == Lower(key); });
    if (equals == std::string::npos || found == std::end(kFaultOptions)) {
        throw PanelError("'" + option + "' is not one of match=, skip=, count=, amount=, text=");
    }
    found->set(fault, option.substr(equals + 1));
}

std::string DescribeFault(const Fault& fault) {
    // Written like the arguments of `fault`, with quotes round the two texts so that their blanks
    // show.
    return std::string(kFaultNames[static_cast<std::size_t>(fault.kind)]) + " match=\"" + fault.match +
           "\" skip=" + std::to_string(fault.skip) + " count=" + std::to_string(fault.count) +
           " amount=" + std::to_string(fault.amount) + " text=\"" + fault.text + "\"";
}

std::string AddFault(RadioSim& radio, const Words& args) {
    if (Lower(args[0]) == "clear") {
        radio.clearFaults();
        return "ok";
    }
    // Built up here and added last, so a bad option adds no fault. An option given twice keeps the
    // later value.
    Fault fault;
    fault.kind = static_cast<FaultKind>(Choice(args[0], kFaultNames));
    for (std::size_t i = 1; i < args.size(); ++i) {
        SetFaultOption(fault, args[i]);
    }
    radio.addFault(fault);
    return "ok";
}

std::string ListFaults(RadioSim& radio, const Words&) {
    const std::vector<Fault> faults = radio.faults();
    std::ostringstream text;
    for (std::size_t i = 0; i < faults.size(); ++i) {
        // Numbered from 1 in the order the faults are applied.
        text << (i == 0 ? "" : "\n") << i + 1 << ": " << DescribeFault(faults[i]);
    }
    return faults.empty() ? "no faults" : text.str();
}

std::string Memory(RadioSim& radio, const Words& args) {
    const int channel = Bounded(args[0], 0, 99);
    if (args.size() == 1) {
        // Answer() is given a copy, so showing a channel cannot alter the radio, and both halves
        // come from the same moment.
        RadioModel copy = radio.state();
        // Two digits: channel 7 is asked for as "MR0 07;" and "MR1 07;".
        const std::string number = (channel < 10 ? "0" : "") + std::to_string(channel);
        return Answer(copy, "MR0 " + number + ";") + "\n" + Answer(copy, "MR1 " + number + ";");
    }
    // The table lets one to seven arguments through; the counts in between are refused here.
    if (args.size() != 7) {
        throw PanelError("give the channel alone, or the channel and all six fields of a half");
    }
    const auto half = static_cast<std::size_t>(Choice(args[1], kHalves));
    // Braces evaluate from left to right, so the first wrong field is the one reported. Mode 0 is
    // accepted here, unlike in ModeCode().
    const MemoryHalf data{Number(args[2], 0, kMaxFrequency), Mode(args[3], 0), Flag(args[4]), Flag(args[5]),
                          Bounded(args[6], 0, 38)};
    return Change(radio, [=](RadioModel& r) { r.memory[static_cast<std::size_t>(channel)][half] = data; });
}

std::string Name(std::span<const std::string_view> names, int index) {
    // An index without a name is shown as its number instead of being read past the end of the
    // names.
    const bool known = index >= 0 && static_cast<std::size_t>(index) < names.size();
    return known ? std::string(names[static_cast<std::size_t>(index)]) : std::to_string(index);
}

std::string OnOffText(int value) {
    return value != 0 ? "on" : "off";
}

std::string ShowState(RadioSim& radio, const Words&) {
    // One copy serves the whole reply, so its lines agree with one another even if the radio
    // changes meanwhile.
    RadioModel r = radio.state();
    std::ostringstream text;
    text << "VFO A " << Grouped(r.freqA) << " Hz, VFO B " << Grouped(r.freqB) << " Hz, mode "
         << Name(kModeNames, r.mode) << "\n"
         << "receive " << Name(kSources, r.rxSource) << ", transmit " << Name(kSources, r.txSource)
         << ", channel " << r.channel << (r.transmitting != 0 ? ", transmitting" : ", receiving") << "\n"
         << "RIT " << OnOffText(r.rit) << ", XIT " << OnOffText(r.xit) << ", offset " << r.ritOffset
         << " Hz, tone " << OnOffText(r.tone) << " number " << r.toneNumber << "\n"
         << "filters " << r.filter883 << " " << r.filter455 << ", API " << OnOffText(r.api) << ", slope low "
         << r.slopeLow << " high " << r.slopeHigh << "\n"
         << "meter " << Name(kMeters, r.meterSelection) << " level " << r.meterLevel << ", S-meter "
         << r.sMeter << ", model " << r.modelNumber << "\n"
         << "status " << Answer(r, "IF;");
    return text.str();
}

std::string ShowLog(RadioSim& radio, const Words& args) {
    if (!args.empty()) {
        if (Lower(args[0]) != "clear") {
            throw PanelError("'" + args[0] + "' is not clear");
        }
        radio.clearLog();
        return "ok";
    }
    std::ostringstream text;
    // Times are seconds of the steady clock, shown to the microsecond; only the differences
    // between them tell anything.
    text << std::fixed << std::setprecision(6);
    for (const LoggedCommand& command : radio.log()) {
        text << (text.tellp() > 0 ? "\n" : "") << command.time << " " << command.text;
    }
    return text.tellp() > 0 ? text.str() : "log is empty";
}

// Parsers of one argument, for the settings in the table below.
std::int64_t Frequency(const std::string& word) {
    return Number(word, 0, kMaxFrequency);
}
int ModeCode(const std::string& word) {
    // The lowest code is 1, so `none` and 0 are refused.
    return Mode(word, 1);
}
int Offset(const std::string& word) {
    return Bounded(word, -9990, 9990);
}
int Source(const std::string& word) {
    return Choice(word, kSources);
}
int Channel(const std::string& word) {
    return Bounded(word, 0, 99);
}
int ToneNumber(const std::string& word) {
    return Bounded(word, 0, 38);
}
int Level(const std::string& word) {
    return Bounded(word, 0, kMaxLevel);
}
int MeterChoice(const std::string& word) {
    return Choice(word, kMeters);
}
int Code(const std::string& word) {
    return Bounded(word, 0, 999);
}
int Slope(const std::string& word) {
    return Bounded(word, 0, 20);
}

// Each field of the radio takes the argument at its place, read by `Parse`; the last argument also
// fills the fields beyond it (so one source sets both sources).
template <auto Parse, auto... Fields>
std::string Set(RadioSim& radio, const Words& args) {
    std::array<decltype(Parse(std::string())), sizeof...(Fields)> values{};
    // `rx b` has one argument for two fields: for the second, min(1, 0) picks args[0] again. The
    // table must ask for at least one argument, or size() - 1 would wrap round.
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = Parse(args[std::min(i, args.size() - 1)]);
    }
    // All arguments are parsed by now, so `slope 5 99` fails with neither field changed. The fold
    // below runs from left to right, which pairs the values with the fields in order, and one
    // update sets them together.
    return Change(radio, [values](RadioModel& r) {
        std::size_t i = 0;
        ((r.*Fields = values[i++]), ...);
    });
}

std::string Unasked(RadioSim& radio, const Words& args) {
    // Only hands the text to the server thread, exactly as typed, so a terminator has to be part
    // of it. Text given while the line is down is dropped by the next replug.
    radio.sendUnsolicited(args[0]);
    return "ok";
}

std::string HangUp(RadioSim& radio, const Words&) {
    // Returns once the server thread has closed the line, or at once if it is down already.
    radio.hangUp();
    return "ok";
}

// Answers the device to open, a new one when there is no link.
std::string Plug(RadioSim& radio, const Words&) {
    // Hangs up a live line first. The path is asked for afterwards, since without a link it is
    // that of the new pty.
    radio.replug();
    return radio.devicePath();
}

// Declared ahead because the table names Help() and Help() walks the table.
std::string Help(RadioSim& radio, const Words& args);

// Run() checks the argument count against both bounds before calling `run`, so a handler may use
// args[0] unchecked if its entry requires one. `word` must be lower case, as Run() lowers what was
// typed.
struct PanelCommand {
    std::string_view word;
    std::string_view usage;
    std::string_view help;
    std::size_t leastArguments;
    std::size_t mostArguments;
    std::string (*run)(RadioSim&, const Words&);
};

const PanelCommand kPanelCommands[] = {
    {"vfoa", "HZ", "VFO A frequency (commas allowed)", 1, 1, Set<Frequency, &RadioModel::freqA>},
    {"vfob", "HZ", "VFO B frequency", 1, 1, Set<Frequency, &RadioModel::freqB>},
    {"mode", "MODE", "mode: 1..9 or lsb usb cw fm am fsk cw-r tune fsk-r", 1, 1,
     Set<ModeCode, &RadioModel::mode>},
    {"rit", "on|off", "RIT switch", 1, 1, Set<Flag, &RadioModel::rit>},
    {"xit", "on|off", "XIT switch", 1, 1, Set<Flag, &RadioModel::xit>},
    {"offset", "HZ", "RIT/XIT offset, -9990..9990", 1, 1, Set<Offset, &RadioModel::ritOffset>},
    {"rx", "a|b|mem", "receive source; the transmit source follows it, as with FR", 1, 1,
     Set<Source, &RadioModel::rxSource, &RadioModel::txSource>},
    {"tx", "a|b|mem", "transmit source alone (split when it differs)", 1, 1,
     Set<Source, &RadioModel::txSource>},
    {"channel", "N", "memory channel 0..99", 1, 1, Set<Channel, &RadioModel::channel>},
    {"transmit", "on|off", "transmitting or receiving", 1, 1, Set<Flag, &RadioModel::transmitting>},
    {"tone", "on|off", "tone switch of the status answer", 1, 1, Set<Flag, &RadioModel::tone>},
    {"tonenumber", "N", "tone number 0..38 of the status answer", 1, 1,
     Set<ToneNumber, &RadioModel::toneNumber>},
    {"smeter", "LEVEL", "S-meter level 0..9999", 1, 1, Set<Level, &RadioModel::sMeter>},
    {"meter", "LEVEL", "transmit meter level 0..9999", 1, 1, Set<Level, &RadioModel::meterLevel>},
    {"meterselect", "none|swr|comp|alc", "transmit meter selection", 1, 1,
     Set<MeterChoice, &RadioModel::meterSelection>},
    {"filter", "CODE883 CODE455", "filter codes, 0..999 each", 2, 2,
     Set<Code, &RadioModel::filter883, &RadioModel::filter455>},
    {"api", "on|off", "API", 1, 1, Set<Flag, &RadioModel::api>},
    {"slope", "LOW HIGH", "slope tune, 0..20 each", 2, 2,
     Set<Slope, &RadioModel::slopeLow, &RadioModel::slopeHigh>},
    {"model", "N", "model number of the ID answer, 0..999", 1, 1, Set<Code, &RadioModel::modelNumber>},
    {"memory", "CH [rx|tx HZ MODE LOCK TONE TONENUMBER]",
     "show a channel's two halves as MR answers, or set one half (MODE 0..9 or a name, LOCK and TONE on|off, "
     "TONENUMBER 0..38 with 0 for none)",
     1, 7, Memory},
    {"fault", "KIND [match=TEXT] [skip=N] [count=N] [amount=N] [text=TEXT]",
     "add a fault, KIND one of late drop cut lengthen noise replace silence hangup; 'fault clear' ends them "
     "all",
     1, 6, AddFault},
    {"faults", "", "list the faults", 0, 0, ListFaults},
    {"hangup", "", "hang up the line", 0, 0, HangUp},
    {"plug", "", "plug the line back in: a fresh pty at the same path", 0, 0, Plug},
    {"send", "TEXT", "send TEXT on the line unasked", 1, 1, Unasked},
    {"state", "", "show the radio's state", 0, 0, ShowState},
    {"log", "[clear]", "show the commands received with their arrival times, or clear them", 0, 1, ShowLog},
    {"help", "", "this list", 0, 0, Help},
};

std::string Usage(const PanelCommand& command) {
    return std::string(command.word) + (command.usage.empty() ? "" : " ") + std::string(command.usage);
}

// One line per command; a long usage puts its explanation on the next line.
std::string Help(RadioSim&, const Words&) {
    // A usage below 34 characters is padded to the column. A longer one is followed by a new line
    // and 37 blanks: two for the margin, 34 for the column and one as separator.
    constexpr std::size_t kColumn = 34;
    std::ostringstream text;
    text << "Commands (a \"...\" part keeps its blanks: fault silence match=\"MR0 30\"):";
    for (const PanelCommand& command : kPanelCommands) {
        const std::string usage = Usage(command);
        text << "\n  " << std::left << std::setw(kColumn) << usage
             << (usage.size() < kColumn ? " " : "\n" + std::string(kColumn + 3, ' ')) << command.help;
    }
    // Written by hand, as `quit` has no entry in the table and Run() would call it unknown.
    // std::left still holds from the loop, but setw lasts for one item only.
    text << "\n  " << std::setw(kColumn) << "quit"
         << " end the simulator (so does the end of input from a terminal)";
    return text.str();
}

std::string Run(RadioSim& radio, const Words& words) {
    // Needs at least one word; FrontPanel() sees to that.
    const std::string word = Lower(words.front());
    const auto* found = std::find_if(std::begin(kPanelCommands), std::end(kPanelCommands),
                                     [&word](const PanelCommand& c) { return c.word == word; });
    if (found == std::end(kPanelCommands)) {
        throw PanelError("unknown command '" + words.front() + "'; type help");
    }
    const Words args(words.begin() + 1, words.end());
    try {
        if (args.size() < found->leastArguments || args.size() > found->mostArguments) {
            throw PanelError("wrong number of arguments");
        }
        return found->run(radio, args);
    } catch (const PanelError& error) {
        // Gives, for instance, "mode: wrong number of arguments (usage: mode MODE)". Other
        // exceptions, such as the std::system_error of a failed replug, pass by without a usage.
        throw PanelError(word + ": " + error.what() + " (usage: " + Usage(*found) + ")");
    }
}

}  // namespace

std::string FrontPanel(RadioSim& radio, std::string_view line) {
    try {
        const Words words = Split(line);
        // A blank line gets an empty reply, not an error.
        return words.empty() ? std::string() : Run(radio, words);
    } catch (const std::exception& error) {
        return std::string("error: ") + error.what();
    }
}

}  // namespace radiosim
