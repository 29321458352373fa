// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioVocabulary.h"

#include <optional>
#include <string>
#include <string_view>

// The set commands the program sends the radio, as pure functions of the radio's vocabulary. The
// queries, with the lengths and the readers of their answers, are in CatReplies.h.
namespace cat {

// Fixed set commands.
inline constexpr std::string_view kRitOff = "RT0;";
inline constexpr std::string_view kRitOn = "RT1;";
inline constexpr std::string_view kXitOff = "XT0;";
inline constexpr std::string_view kXitOn = "XT1;";
inline constexpr std::string_view kOffsetDown = "RD;";
inline constexpr std::string_view kOffsetUp = "RU;";
inline constexpr int kHzPerOffsetStep = 20;
// The RIT/XIT offset the panels step to, either way from 0.
inline constexpr int kOffsetLimit = 2540;

std::string FrequencyCommand(Vfo vfo, Frequency hz);  // FA00014195000;
std::string ModeCommand(Mode mode);                   // MD1; .. MD9;
std::string FilterCommand(int code883, int code455);  // FL005002;
std::string ApiCommand(bool on);                      // MX0; / MX1;
std::string SlopeLowCommand(int value);               // SL05;
std::string SlopeHighCommand(int value);              // SH20;
std::string MeterSelectCommand(Meter meter);          // RM0; .. RM3;
std::string ReceiveVfoCommand(Source source);         // FR0; .. FR2;
std::string TransmitVfoCommand(Source source);        // FT0; .. FT2;
std::string MemoryChannelCommand(int channel);        // MC-07;

// One half of a memory channel as the memory commands carry it.
struct MemoryData {
    int channel = 0;
    Frequency frequency = 0;
    std::optional<Mode> mode;  // the digit 0 for none
    bool locked = false;
    bool toneOn = false;
    int toneNumber = 0;  // 1..38, 0 none

    bool operator==(const MemoryData&) const = default;
};
std::string MemoryWriteCommand(MemoryHalf half, const MemoryData& data);  // 24 characters

// Characters `first`..`last` of an answer (1-based, inclusive); shorter when the answer is.
std::string_view Field(std::string_view reply, int first, int last);

}  // namespace cat
