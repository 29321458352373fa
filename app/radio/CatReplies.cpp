// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatReplies.h"

#include "NumberFormat.h"

namespace cat {

namespace {

// Shared by MemoryQuery and ReadMemoryReply: the memory query is built anew for each channel, so
// there is no fixed query object from which the reader could take the length.
constexpr int kMemoryReplyLength = 24;

// Whether the answer has exactly `length` characters and starts with `letters`.
bool HasShape(std::string_view reply, std::string_view letters, int length) {
    // The readers that index the answer directly, such as reply[30], rely on this length check
    // having passed first.
    return static_cast<int>(reply.size()) == length && reply.starts_with(letters);
}

// The value of characters `first`..`last` when every one of them is a digit; nothing otherwise.
std::optional<long long> Digits(std::string_view reply, int first, int last) {
    const std::string_view field = Field(reply, first, last);
    // Field shortens a range that runs past the end and returns nothing for an invalid one, so a
    // size mismatch catches both before a partial number can be taken for a whole one.
    if (static_cast<int>(field.size()) != last - first + 1) {
        return std::nullopt;
    }
    // The widest field read here is the 11-digit frequency, up to 99999999999, which a 32-bit int
    // could not hold. Leading zeros add nothing, so "0015" gives 15.
    long long value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// A one-character flag that must be '0' or '1'.
std::optional<int> Flag(std::string_view reply, int position) {
    // Digits has already ruled out signs, spaces and letters, so only 2 to 9 remain to be refused.
    const std::optional<long long> digit = Digits(reply, position, position);
    if (!digit || *digit > 1) {
        return std::nullopt;
    }
    return static_cast<int>(*digit);
}

}  // namespace

// HasShape is not used because the letters are left unchecked; only the length and the three
// digits decide. "ID009;" gives 9.
std::optional<int> ReadModelNumber(std::string_view reply) {
    if (static_cast<int>(reply.size()) != kIdQuery.replyLength) {
        return std::nullopt;
    }
    const std::optional<long long> model = Digits(reply, 3, 5);
    if (!model) {
        return std::nullopt;
    }
    return static_cast<int>(*model);
}

std::optional<StatusFields> ReadStatus(std::string_view reply) {
    if (!HasShape(reply, "IF", kStatusQuery.replyLength)) {
        return std::nullopt;
    }
    // Direct indexing counts from 0 while Field, Digits and Flag count from 1, so reply[18] is
    // character 19, the sign in front of the offset digits.
    const char sign = reply[18];
    const std::optional<long long> offset = Digits(reply, 20, 23);
    const std::optional<int> rit = Flag(reply, 24);
    const std::optional<int> xit = Flag(reply, 25);
    const std::optional<long long> channel = Digits(reply, 27, 28);
    const std::optional<long long> mode = Digits(reply, 30, 30);
    // Characters 29 and 31 must be digits, but their values are not judged here: a digit without a
    // meaning leaves its field empty further down instead of refusing the whole answer.
    if ((sign != '+' && sign != '-') || !offset || !rit || !xit || !channel || !Digits(reply, 29, 29) ||
        !mode || !Digits(reply, 31, 31)) {
        return std::nullopt;
    }
    StatusFields status;
    // The text keeps what the number loses: "+0000" and "-0000" both give offset 0 but stay
    // different here, and so make two StatusFields compare unequal.
    status.offsetText = std::string(Field(reply, 19, 23));
    status.offset = static_cast<int>(sign == '-' ? -*offset : *offset);
    status.rit = *rit == 1;
    status.xit = *xit == 1;
    status.channelText = std::string(Field(reply, 27, 28));
    status.channel = static_cast<int>(*channel);
    // Digits 2 to 9 leave the field empty, so a caller can tell an unknown state from receiving.
    if (reply[28] == '0' || reply[28] == '1') {
        status.transmitting = reply[28] == '1';
    }
    status.mode = ModeOfDigit(static_cast<int>(*mode));
    // Character 31 passed the digit check above, so the subtraction yields 0 to 9.
    status.source = SourceOfDigit(reply[30] - '0');
    // A non-digit in characters 3-13 only leaves the frequency empty; the fields already filled
    // are still returned.
    if (const std::optional<long long> hz = Digits(reply, 3, 13)) {
        status.frequency = static_cast<Frequency>(*hz);
    }
    if (const std::optional<int> split = Flag(reply, 33)) {
        status.split = *split == 1;
    }
    return status;
}

std::optional<Frequency> ReadFrequencyReply(std::string_view reply, Vfo vfo) {
    // The length comes from the same query object whose reader calls this function. This does not
    // recurse, because building that object only stores the reader and never runs it.
    if (!HasShape(reply, vfo == Vfo::A ? "FA" : "FB", FrequencyQuery(vfo).replyLength)) {
        return std::nullopt;
    }
    const std::optional<long long> hz = Digits(reply, 3, 13);
    if (!hz) {
        return std::nullopt;
    }
    return static_cast<Frequency>(*hz);
}

std::optional<int> ReadSlopeReply(std::string_view reply, Slope slope) {
    if (!HasShape(reply, slope == Slope::Low ? "SL" : "SH", SlopeQuery(slope).replyLength)) {
        return std::nullopt;
    }
    // The radio's slope tune runs 0..20.
    const std::optional<long long> value = Digits(reply, 3, 4);
    // Digits cannot yield a negative number, so only the upper end needs a test: "SL20;" is
    // accepted and "SL21;" refused.
    if (!value || *value > 20) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<FilterCodes> ReadFilterReply(std::string_view reply) {
    if (!HasShape(reply, "FL", kFilterQuery.replyLength)) {
        return std::nullopt;
    }
    const std::optional<long long> code883 = Digits(reply, 3, 5);
    const std::optional<long long> code455 = Digits(reply, 6, 8);
    if (!code883 || !code455) {
        return std::nullopt;
    }
    return FilterCodes{static_cast<int>(*code883), static_cast<int>(*code455)};
}

std::optional<bool> ReadApiReply(std::string_view reply) {
    if (!HasShape(reply, "MX", kApiQuery.replyLength)) {
        return std::nullopt;
    }
    const std::optional<int> flag = Flag(reply, 3);
    // The result has three states: empty for a malformed answer, false for "MX0;" and true for
    // "MX1;". Testing the optional itself tells only whether the answer was readable, not whether
    // the API is on.
    return flag ? std::optional<bool>(*flag == 1) : std::nullopt;
}

std::optional<MeterReading> ReadMeterReply(std::string_view reply) {
    if (!HasShape(reply, "RM", kMeterQuery.replyLength)) {
        return std::nullopt;
    }
    const std::optional<long long> selection = Digits(reply, 3, 3);
    const std::optional<long long> level = Digits(reply, 4, 7);
    if (!selection || !level) {
        return std::nullopt;
    }
    // A reading can be present while its selection is empty, so callers must check both.
    // "RM20123;" gives the meter of digit 2 and level 123.
    return MeterReading{MeterOfDigit(static_cast<int>(*selection)), static_cast<int>(*level)};
}

std::optional<int> ReadSMeterReply(std::string_view reply) {
    if (!HasShape(reply, "SM", kSMeterQuery.replyLength)) {
        return std::nullopt;
    }
    const std::optional<long long> level = Digits(reply, 3, 6);
    if (!level) {
        return std::nullopt;
    }
    return static_cast<int>(*level);
}

std::optional<MemoryReply> ReadMemoryReply(std::string_view reply) {
    if (!HasShape(reply, "MR", kMemoryReplyLength)) {
        return std::nullopt;
    }
    const std::optional<int> half = Flag(reply, 3);
    const std::optional<long long> channel = Digits(reply, 5, 6);
    const std::optional<long long> frequency = Digits(reply, 7, 17);
    const std::optional<long long> mode = Digits(reply, 18, 18);
    // Characters 19 and 20 need only be digits. Character 4 and the last two are not examined.
    if (!half || !channel || !frequency || !mode || !Digits(reply, 19, 19) || !Digits(reply, 20, 20)) {
        return std::nullopt;
    }
    MemoryReply memory;
    memory.half = *half == 0 ? MemoryHalf::Receive : MemoryHalf::Transmit;
    memory.channel = static_cast<int>(*channel);
    memory.frequency = static_cast<Frequency>(*frequency);
    memory.mode = ModeOfDigit(static_cast<int>(*mode));
    // The two flags treat other digits in opposite ways: a 2 in character 19 means not locked,
    // while a 2 in character 20 means tone on.
    memory.locked = reply[18] == '1';
    memory.toneOn = reply[19] != '0';
    // Two spaces stand for no tone number.
    if (Field(reply, 21, 22) != "  ") {
        // One space with one digit, such as " 5", is not the blank form and fails Digits, which
        // refuses the whole answer, including the fields already filled in.
        const std::optional<long long> toneNumber = Digits(reply, 21, 22);
        if (!toneNumber) {
            return std::nullopt;
        }
        memory.toneNumber = static_cast<int>(*toneNumber);
    }
    return memory;
}

// The lengths count the terminator, as in the six characters of "ID009;". The readers named here
// take their expected length back from these objects, so changing a number changes both what the
// query announces and what its reader accepts.
const Query<int> kIdQuery{"ID;", 6, ReadModelNumber};
const Query<StatusFields> kStatusQuery{"IF;", 38, ReadStatus};
const Query<FilterCodes> kFilterQuery{"FL;", 9, ReadFilterReply};
const Query<bool> kApiQuery{"MX;", 4, ReadApiReply};
const Query<MeterReading> kMeterQuery{"RM;", 8, ReadMeterReply};
const Query<int> kSMeterQuery{"SM;", 7, ReadSMeterReply};

// Query holds a plain function pointer, which only a lambda without captures converts to, so each
// VFO needs its own object with the VFO written into its lambda. Being static, they outlive the
// call and the returned reference stays valid.
const Query<Frequency>& FrequencyQuery(Vfo vfo) {
    static const Query<Frequency> a{"FA;", 14,
                                    [](std::string_view reply) { return ReadFrequencyReply(reply, Vfo::A); }};
    static const Query<Frequency> b{"FB;", 14,
                                    [](std::string_view reply) { return ReadFrequencyReply(reply, Vfo::B); }};
    return vfo == Vfo::A ? a : b;
}

// Built like FrequencyQuery, with one lasting object for each slope, so that the letters sent and
// the letters the reader demands stay paired.
const Query<int>& SlopeQuery(Slope slope) {
    static const Query<int> low{"SL;", 5,
                                [](std::string_view reply) { return ReadSlopeReply(reply, Slope::Low); }};
    static const Query<int> high{"SH;", 5,
                                 [](std::string_view reply) { return ReadSlopeReply(reply, Slope::High); }};
    return slope == Slope::Low ? low : high;
}

// Returned by value because the text depends on the arguments: the half with digit 0 and channel 5
// give "MR0 05;". The reader does not compare the answer's half and channel with those asked for;
// it returns them in MemoryReply.
Query<MemoryReply> MemoryQuery(MemoryHalf half, int channel) {
    return {"MR" + FormatNumber(Digit(half), "0") + " " + FormatNumber(channel, "00\\;"), kMemoryReplyLength,
            ReadMemoryReply};
}

}  // namespace cat
