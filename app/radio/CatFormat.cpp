// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatFormat.h"

#include "NumberFormat.h"

namespace cat {

std::string_view ModeName(int code) {
    for (const ModeEntry& entry : kModeTable) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return {};
}

std::string FrequencyQuery(Vfo vfo) {
    return vfo == Vfo::A ? "FA;" : "FB;";
}

std::string FrequencyCommand(Vfo vfo, Frequency hz) {
    return FormatNumber(static_cast<double>(hz),
                        vfo == Vfo::A ? "\\F\\A00000000000\\;" : "\\F\\B00000000000\\;");
}

std::string ModeCommand(int code) {
    return "MD" + FormatNumber(code, "0\\;");
}

std::string FilterCommand(int code883, int code455) {
    return FormatNumber(code883, "\\F\\L000") + FormatNumber(code455, "000\\;");
}

std::string ApiCommand(int state) {
    return FormatNumber(state, "\\M\\X0\\;");
}

std::string SlopeLowCommand(int value) {
    return FormatNumber(value, "\\S\\L00\\;");
}

std::string SlopeHighCommand(int value) {
    return FormatNumber(value, "\\S\\H00\\;");
}

std::string MeterSelectCommand(int meter) {
    return "RM" + FormatNumber(meter, "0\\;");
}

std::string ReceiveVfoCommand(int sourceCode) {
    return "FR" + FormatNumber(sourceCode - 1, "0\\;");
}

std::string TransmitVfoCommand(int sourceCode) {
    return "FT" + FormatNumber(sourceCode - 1, "0\\;");
}

std::string MemoryChannelCommand(int channel) {
    return "MC-" + FormatNumber(channel, "00\\;");
}

std::string MemoryWriteCommand(MemoryHalf half, const MemoryData& data) {
    return std::string(half == MemoryHalf::Receive ? "MW0 " : "MW1 ") + FormatNumber(data.channel, "00") +
           FormatNumber(static_cast<double>(data.frequency), "00000000000") + FormatNumber(data.mode, "0") +
           FormatNumber(data.lockout, "0") + FormatNumber(data.tone, "0") +
           FormatNumber(data.toneNumber, "00") + " ;";
}

std::string MemoryReadCommand(MemoryHalf half, int channel) {
    return std::string(half == MemoryHalf::Receive ? "MR0 " : "MR1 ") + FormatNumber(channel, "00\\;");
}

std::string_view Field(std::string_view reply, int first, int last) {
    if (first < 1 || static_cast<size_t>(first) > reply.size() || last < first) {
        return {};
    }
    return reply.substr(first - 1, last - first + 1);
}

}  // namespace cat
