// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatFormat.h"

#include "NumberFormat.h"

namespace cat {

// The eleven zeros fix the width, so 14195000 Hz becomes FA00014195000;, 14 characters, the length
// ReadFrequencyReply requires of an answer.
std::string FrequencyCommand(Vfo vfo, Frequency hz) {
    return FormatNumber(static_cast<double>(hz),
                        vfo == Vfo::A ? "\\F\\A00000000000\\;" : "\\F\\B00000000000\\;");
}

std::string ModeCommand(Mode mode) {
    return "MD" + FormatNumber(Digit(mode), "0\\;");
}

// Each code takes three digits: the first pattern also supplies the letters and the second the
// terminator, so 5 and 2 join as FL005002;.
std::string FilterCommand(int code883, int code455) {
    return FormatNumber(code883, "\\F\\L000") + FormatNumber(code455, "000\\;");
}

std::string ApiCommand(bool on) {
    return FormatNumber(on ? 1 : 0, "\\M\\X0\\;");
}

std::string SlopeLowCommand(int value) {
    return FormatNumber(value, "\\S\\L00\\;");
}

std::string SlopeHighCommand(int value) {
    return FormatNumber(value, "\\S\\H00\\;");
}

std::string MeterSelectCommand(Meter meter) {
    return "RM" + FormatNumber(Digit(meter), "0\\;");
}

std::string ReceiveVfoCommand(Source source) {
    return "FR" + FormatNumber(Digit(source), "0\\;");
}

std::string TransmitVfoCommand(Source source) {
    return "FT" + FormatNumber(Digit(source), "0\\;");
}

std::string MemoryChannelCommand(int channel) {
    return "MC-" + FormatNumber(channel, "00\\;");
}

// The fields line up with the positions ReadMemoryReply reads: 2 letters, half, space, 2 channel,
// 11 frequency, mode, lock, tone flag, 2 tone number and " ;" make 24.
std::string MemoryWriteCommand(MemoryHalf half, const MemoryData& data) {
    return "MW" + FormatNumber(Digit(half), "0") + " " + FormatNumber(data.channel, "00") +
           FormatNumber(static_cast<double>(data.frequency), "00000000000") +
           FormatNumber(data.mode ? Digit(*data.mode) : 0, "0") + (data.locked ? "1" : "0") +
           (data.toneOn ? "1" : "0") + FormatNumber(data.toneNumber, "00") + " ;";
}

std::string_view Field(std::string_view reply, int first, int last) {
    // Rejecting a start beyond the text keeps substr from throwing std::out_of_range.
    if (first < 1 || static_cast<size_t>(first) > reply.size() || last < first) {
        return {};
    }
    // substr clips at the end: Field("SL05;", 4, 9) gives "5;". The view points into the caller's
    // text.
    return reply.substr(first - 1, last - first + 1);
}

}  // namespace cat
