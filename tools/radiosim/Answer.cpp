// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioSim.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

// The radio's CAT command set: one handler per two-letter command, each taking the parameter text
// between the letters and the ";" and answering a read, making a setting, or refusing with "?;".
namespace radiosim {
namespace {

// Turns one CAT command into its reply, with all state held in the RadioModel the caller passes
// in. Answer() cuts the command into letters and parameters, finds the letters in kCommands and
// calls the handler listed there. Handlers share one convention for the result: text for a read,
// an empty string for a setting that was made, kRefused for anything else. A handler checks its
// parameters in full before it writes, so a refused command leaves the model as it was. Fields
// have fixed widths and are told apart by position.
const std::string kRefused = "?;";
constexpr int kOffsetLimit = 9990;
constexpr int kOffsetStep = 20;
// Eleven digits go beyond 32 bits, which is why frequencies are std::int64_t.
constexpr std::size_t kFrequencyDigits = 11;

// Both ends are included.
struct Range {
    int low;
    int high;
};

// Pads with zeros on the left: 7 in width 3 gives 007. The width is a minimum, so a longer value
// is written in full and would shift the fields after it. Zeros would also land before a minus
// sign, so SignedOffset passes the absolute value.
std::string Digits(std::int64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return text;
}

// The value of `text` when it is exactly `width` decimal digits.
std::optional<std::int64_t> FixedNumber(std::string_view text, std::size_t width) {
    // Checking the width first bounds the number of digits, at most 11 in this code, so the sum
    // below cannot overflow. Signs and blanks are refused by the digit test.
    if (text.size() != width) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<int> FixedInRange(std::string_view text, std::size_t width, Range range) {
    const std::optional<std::int64_t> value = FixedNumber(text, width);
    if (!value || *value < range.low || *value > range.high) {
        return std::nullopt;
    }
    // The range has int bounds, so the value fits.
    return static_cast<int>(*value);
}

// Empty parameters fail the width check, so a command that uses Set directly has no read form.
std::string Set(int& field, std::string_view params, std::size_t width, Range range) {
    const std::optional<int> value = FixedInRange(params, width, range);
    if (!value) {
        return kRefused;
    }
    field = *value;
    return {};
}

// A setting that the two letters alone read back, in the width it is set with.
std::string SetOrRead(std::string_view letters, int& field, std::string_view params, std::size_t width,
                      Range range) {
    if (params.empty()) {
        return std::string(letters) + Digits(field, width) + ";";
    }
    return Set(field, params, width, range);
}

// The caller builds the answer before the parameters are checked, which does no harm because
// building it only reads the model.
std::string ReadOnly(std::string_view params, const std::string& answer) {
    return params.empty() ? answer : kRefused;
}

const MemoryHalf& ReceiveHalf(const RadioModel& radio) {
    // SelectChannel admits only 0 to 99; the clamp keeps the index in bounds if the model's
    // channel was set to something else elsewhere.
    return radio.memory[static_cast<std::size_t>(std::clamp(radio.channel, 0, 99))][0];
}

// 0 is VFO A, 1 is VFO B and any other value the selected memory channel; FR and FT let only 0 to
// 2 through.
std::int64_t SourceFrequency(const RadioModel& radio, int source) {
    if (source == 0) {
        return radio.freqA;
    }
    return source == 1 ? radio.freqB : ReceiveHalf(radio).frequency;
}

std::string SignedOffset(int hz) {
    // Zero counts as positive: 0 gives +0000 and -20 gives -0020.
    return (hz < 0 ? "-" : "+") + Digits(std::abs(hz), 4);
}

std::string Status(const RadioModel& radio) {
    // While transmitting, the reply shows the transmit source and its frequency, otherwise the
    // receive source. With every value within its width the reply is 38 characters long, and
    // adding or dropping one moves all the fields behind it. The flag after the second fixed 0 is
    // 1 when the two sources differ.
    const int source = radio.transmitting != 0 ? radio.txSource : radio.rxSource;
    return "IF" + Digits(SourceFrequency(radio, source), kFrequencyDigits) + "     " +
           SignedOffset(radio.ritOffset) + Digits(radio.rit, 1) + Digits(radio.xit, 1) + "0" +
           Digits(radio.channel, 2) + Digits(radio.transmitting, 1) + Digits(radio.mode, 1) +
           Digits(source, 1) + "0" + (radio.rxSource != radio.txSource ? "1" : "0") + Digits(radio.tone, 1) +
           Digits(radio.toneNumber, 2) + "0;";
}

std::string Vfo(std::string_view letters, std::int64_t& frequency, std::string_view params) {
    if (params.empty()) {
        return std::string(letters) + Digits(frequency, kFrequencyDigits) + ";";
    }
    // Any 11 digits are accepted, with no band limits: FA00014195000; sets 14195000.
    const std::optional<std::int64_t> value = FixedNumber(params, kFrequencyDigits);
    if (!value) {
        return kRefused;
    }
    frequency = *value;
    return {};
}

std::string Filter(RadioModel& radio, std::string_view params) {
    if (params.empty()) {
        return "FL" + Digits(radio.filter883, 3) + Digits(radio.filter455, 3) + ";";
    }
    if (params.size() != 6) {
        return kRefused;
    }
    // Both codes are read before either is stored, so 007010 sets 7 and 10, while 007000 changes
    // neither.
    const std::optional<std::int64_t> code883 = FixedNumber(params.substr(0, 3), 3);
    const std::optional<std::int64_t> code455 = FixedNumber(params.substr(3), 3);
    // No filter of either IF has the code 0.
    if (!code883 || !code455 || *code883 == 0 || *code455 == 0) {
        return kRefused;
    }
    radio.filter883 = static_cast<int>(*code883);
    radio.filter455 = static_cast<int>(*code455);
    return {};
}

std::string Meter(RadioModel& radio, std::string_view params) {
    if (params.empty()) {
        return "RM" + Digits(radio.meterSelection, 1) + Digits(radio.meterLevel, 4) + ";";
    }
    // The parameter only chooses the meter; the level cannot be set by command.
    return Set(radio.meterSelection, params, 1, {0, 3});
}

std::string StepOffset(RadioModel& radio, std::string_view params, int step) {
    if (!params.empty()) {
        return kRefused;
    }
    // The limit is no multiple of the step: going up from 0 the offset reaches 9980, then stops at
    // 9990, and one step down from there gives 9970.
    radio.ritOffset = std::clamp(radio.ritOffset + step, -kOffsetLimit, kOffsetLimit);
    return {};
}

// The receive source; the transmit source follows it (simplex), as on the radio.
std::string ReceiveSource(RadioModel& radio, std::string_view params) {
    const std::optional<int> source = FixedInRange(params, 1, {0, 2});
    if (!source) {
        return kRefused;
    }
    radio.rxSource = *source;
    radio.txSource = *source;
    return {};
}

std::string SelectChannel(RadioModel& radio, std::string_view params) {
    // The empty test must come first, as front() needs at least one character. A valid parameter
    // looks like -07, which selects channel 7.
    if (params.empty() || params.front() != '-') {
        return kRefused;
    }
    return Set(radio.channel, params.substr(1), 2, {0, 99});
}

// "0 " or "1 " followed by `width` characters: the half digit and the rest, when well formed.
std::optional<int> MemoryHalfDigit(std::string_view params, std::size_t width) {
    // The size is compared first, which makes the access to params[1] valid.
    if (params.size() != 2 + width || params[1] != ' ') {
        return std::nullopt;
    }
    return FixedInRange(params.substr(0, 1), 1, {0, 1});
}

// The 18-character channel data: channel, frequency, mode, lockout, tone, tone number.
std::optional<std::pair<int, MemoryHalf>> ChannelData(std::string_view data) {
    // The data must be 18 characters long, which MemoryWrite ensures; substr throws when its start
    // lies past the end. For example 050001419500020108 is channel 5, frequency 14195000, mode 2,
    // lockout 0, tone 1 and tone number 8.
    const std::optional<int> channel = FixedInRange(data.substr(0, 2), 2, {0, 99});
    const std::optional<std::int64_t> frequency =
        FixedNumber(data.substr(2, kFrequencyDigits), kFrequencyDigits);
    const std::optional<int> mode = FixedInRange(data.substr(13, 1), 1, {0, 9});
    const std::optional<int> lockout = FixedInRange(data.substr(14, 1), 1, {0, 1});
    const std::optional<int> tone = FixedInRange(data.substr(15, 1), 1, {0, 1});
    const std::optional<int> toneNumber = FixedInRange(data.substr(16, 2), 2, {0, 38});
    if (!channel || !frequency || !mode || !lockout || !tone || !toneNumber) {
        return std::nullopt;
    }
    return std::pair{*channel, MemoryHalf{*frequency, *mode, *lockout, *tone, *toneNumber}};
}

std::string MemoryWrite(RadioModel& radio, std::string_view params) {
    constexpr std::size_t kDataWidth = 18;
    // The extra character is the blank that closes the data, so the parameters are 2 + 18 + 1 = 21
    // characters. Once the half is valid, back() below has a character to read.
    const std::optional<int> half = MemoryHalfDigit(params, kDataWidth + 1);
    if (!half || params.back() != ' ') {
        return kRefused;
    }
    const auto data = ChannelData(params.substr(2, kDataWidth));
    if (!data) {
        return kRefused;
    }
    // Channel and half have passed their ranges, 0 to 99 and 0 to 1, so the indices need no
    // further check.
    radio.memory[static_cast<std::size_t>(data->first)][static_cast<std::size_t>(*half)] = data->second;
    return {};
}

std::string MemoryRead(RadioModel& radio, std::string_view params) {
    // The parameters are 4 characters: "0 05" asks for half 0 of channel 5.
    const std::optional<int> half = MemoryHalfDigit(params, 2);
    if (!half) {
        return kRefused;
    }
    const std::optional<int> channel = FixedInRange(params.substr(2), 2, {0, 99});
    if (!channel) {
        return kRefused;
    }
    const MemoryHalf& stored =
        radio.memory[static_cast<std::size_t>(*channel)][static_cast<std::size_t>(*half)];
    // Tone number 0 is sent as two blanks, which keeps the width of the field.
    const std::string toneNumber = stored.toneNumber == 0 ? "  " : Digits(stored.toneNumber, 2);
    return "MR" + Digits(*half, 1) + " " + Digits(*channel, 2) + Digits(stored.frequency, kFrequencyDigits) +
           Digits(stored.mode, 1) + Digits(stored.lockout, 1) + Digits(stored.tone, 1) + toneNumber + " ;";
}

using Handler = std::string (*)(RadioModel&, std::string_view);

struct Command {
    std::string_view letters;
    // A plain function pointer, so a lambda in the table must not capture anything.
    Handler handler;
};

// Each pair of letters occurs once, so the order of the rows does not matter.
const Command kCommands[] = {
    {"ID",
     [](RadioModel& r, std::string_view p) { return ReadOnly(p, "ID" + Digits(r.modelNumber, 3) + ";"); }},
    {"IF", [](RadioModel& r, std::string_view p) { return ReadOnly(p, Status(r)); }},
    {"FA", [](RadioModel& r, std::string_view p) { return Vfo("FA", r.freqA, p); }},
    {"FB", [](RadioModel& r, std::string_view p) { return Vfo("FB", r.freqB, p); }},
    {"MD",
     [](RadioModel& r, std::string_view p) {
         // Sets only; the mode is read back through IF.
         return Set(r.mode, p, 1, {1, 9});
     }},
    {"FL", Filter},
    {"MX",
     [](RadioModel& r, std::string_view p) {
         return SetOrRead("MX", r.api, p, 1, {0, 1});
     }},
    {"SL",
     [](RadioModel& r, std::string_view p) {
         return SetOrRead("SL", r.slopeLow, p, 2, {0, 20});
     }},
    {"SH",
     [](RadioModel& r, std::string_view p) {
         return SetOrRead("SH", r.slopeHigh, p, 2, {0, 20});
     }},
    {"RM", Meter},
    {"SM", [](RadioModel& r, std::string_view p) { return ReadOnly(p, "SM" + Digits(r.sMeter, 4) + ";"); }},
    {"RT",
     [](RadioModel& r, std::string_view p) {
         return Set(r.rit, p, 1, {0, 1});
     }},
    {"XT",
     [](RadioModel& r, std::string_view p) {
         return Set(r.xit, p, 1, {0, 1});
     }},
    {"RD", [](RadioModel& r, std::string_view p) { return StepOffset(r, p, -kOffsetStep); }},
    {"RU", [](RadioModel& r, std::string_view p) { return StepOffset(r, p, kOffsetStep); }},
    {"FR", ReceiveSource},
    {"FT",
     [](RadioModel& r, std::string_view p) {
         // Changes the transmit source alone. After FR0; and FT1; the two differ and IF reports
         // it, until the next FR makes them equal again.
         return Set(r.txSource, p, 1, {0, 2});
     }},
    {"MC", SelectChannel},
    {"MW", MemoryWrite},
    {"MR", MemoryRead},
};

}  // namespace

std::string Answer(RadioModel& radio, std::string_view command) {
    // The shortest command is two letters and the semicolon, such as ID; and this check also keeps
    // the substr calls below in range.
    if (command.size() < 3 || command.back() != ';') {
        return kRefused;
    }
    const std::string_view letters = command.substr(0, 2);
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [letters](const Command& c) { return c.letters == letters; });
    if (found == std::end(kCommands)) {
        return kRefused;
    }
    // Removes the two letters and the semicolon: FA00014195000; has 14 characters and leaves 11,
    // while ID; leaves an empty text, which means a read.
    return found->handler(radio, command.substr(2, command.size() - 3));
}

}  // namespace radiosim
