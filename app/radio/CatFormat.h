// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioState.h"

#include <string>
#include <string_view>

// Every message the program exchanges with the radio, as pure functions: the set commands' texts, the
// queries, the answers' lengths and the characters the program reads from them. Positions are counted
// from 1 at the first letter of an answer.
namespace cat {

enum class Vfo { A, B };
enum class Slope { Low, High };  // the slope-tune values SL and SH

// The mode codes shared by the mode command, the status answer and the memory records.
struct ModeEntry {
    int code;
    const char* name;  // as the memory list shows it
};
inline constexpr ModeEntry kModeTable[] = {{1, "LSB"}, {2, "USB"},  {3, "CW"},   {4, "FM"},   {5, "AM"},
                                           {6, "FSK"}, {7, "CW-R"}, {8, "TUNE"}, {9, "FSK-R"}};
// The mode's name, or an empty text for a code outside 1..9.
std::string_view ModeName(int code);

// Queries and the exact lengths of their answers.
inline constexpr std::string_view kIdQuery = "ID;";
inline constexpr std::string_view kStatusQuery = "IF;";
inline constexpr std::string_view kSlopeLowQuery = "SL;";
inline constexpr std::string_view kSlopeHighQuery = "SH;";
inline constexpr std::string_view kFilterQuery = "FL;";
inline constexpr std::string_view kApiQuery = "MX;";
inline constexpr std::string_view kMeterQuery = "RM;";
inline constexpr std::string_view kSMeterQuery = "SM;";
inline constexpr int kIdReplyLength = 6;
inline constexpr int kStatusReplyLength = 38;
inline constexpr int kFrequencyReplyLength = 14;
inline constexpr int kSlopeReplyLength = 5;
inline constexpr int kFilterReplyLength = 9;
inline constexpr int kApiReplyLength = 4;
inline constexpr int kMeterReplyLength = 8;
inline constexpr int kSMeterReplyLength = 7;
inline constexpr int kMemoryReplyLength = 24;

// Fixed set commands.
inline constexpr std::string_view kRitOff = "RT0;";
inline constexpr std::string_view kRitOn = "RT1;";
inline constexpr std::string_view kXitOff = "XT0;";
inline constexpr std::string_view kXitOn = "XT1;";
inline constexpr std::string_view kOffsetDown = "RD;";
inline constexpr std::string_view kOffsetUp = "RU;";
inline constexpr int kHzPerOffsetStep = 20;

std::string FrequencyQuery(Vfo vfo);                  // FA; / FB;
std::string FrequencyCommand(Vfo vfo, Frequency hz);  // FA00014195000;
std::string ModeCommand(int code);                    // MD1; .. MD9;
std::string FilterCommand(int code883, int code455);  // FL005002;
std::string ApiCommand(int state);                    // MX0; / MX1;
std::string SlopeLowCommand(int value);               // SL05;
std::string SlopeHighCommand(int value);              // SH20;
std::string MeterSelectCommand(int meter);            // RM0; .. RM3;
std::string ReceiveVfoCommand(int sourceCode);        // source 1 A, 2 B, 3 memory -> FR0; .. FR2;
std::string TransmitVfoCommand(int sourceCode);       // FT0; .. FT2;
std::string MemoryChannelCommand(int channel);        // MC-07;

// One half of a memory channel as the memory commands carry it.
struct MemoryData {
    int channel = 0;
    Frequency frequency = 0;
    int mode = 0;        // 1..9, 0 none
    int lockout = 0;     // 1 locked
    int tone = 0;        // 1 on
    int toneNumber = 0;  // 1..38, 0 none
};
enum class MemoryHalf { Receive = 0, Transmit = 1 };
std::string MemoryWriteCommand(MemoryHalf half, const MemoryData& data);  // 24 characters
std::string MemoryReadCommand(MemoryHalf half, int channel);              // MR0 05;

// Characters `first`..`last` of an answer (1-based, inclusive); shorter when the answer is.
std::string_view Field(std::string_view reply, int first, int last);

}  // namespace cat
