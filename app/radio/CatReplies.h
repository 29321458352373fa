// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatFormat.h"

#include <optional>
#include <string>
#include <string_view>

// The readers of the radio's answers, as pure functions. Each takes the whole answer and gives nothing
// unless it has the exact length, the exact leading letters and digits in every digit field; the
// terminator is not checked. Positions are counted from 1 at the first letter. The results hold no
// views into the answer, so they may be copied to another thread.
namespace cat {

// "ID009;": the model number from characters 3-5; any first two letters are accepted.
std::optional<int> ReadModelNumber(std::string_view reply);

// The fields of the 38-character status answer to "IF;" that the program reads.
struct StatusFields {
    std::string offsetText;   // 19-23 exactly as received, such as "+0120"
    int offset = 0;           // its value in Hz (signed)
    int rit = 0;              // 24: 0 or 1
    int xit = 0;              // 25: 0 or 1
    std::string channelText;  // 27-28 as received, such as "07"
    int channel = 0;          // their value
    char transmitting = '0';  // 29: '0' receiving, '1' transmitting (any digit is accepted)
    int mode = 0;             // 30: the digit's value (any digit; 1..9 are the modes)
    char source = '0';        // 31: '0' VFO A, '1' VFO B, '2' memory (any digit is accepted)
    // Read only when well formed, and never a reason to refuse the answer: the frequency of the source
    // in use (3-13) and whether the receive and transmit sources differ (33).
    std::optional<Frequency> frequency;
    std::optional<bool> split;
};
std::optional<StatusFields> ReadStatus(std::string_view reply);

// "FA00014195000;" / "FB...": the frequency in Hz; the letters must match `vfo`.
std::optional<Frequency> ReadFrequencyReply(std::string_view reply, Vfo vfo);

// "SL05;" / "SH20;": the slope-tune value, 0..20; the letters must match `slope`.
std::optional<int> ReadSlopeReply(std::string_view reply, Slope slope);

// "FL005002;": the 8.83 MHz and 455 kHz filter codes; codes the program does not list are kept.
struct FilterCodes {
    int code883 = 0;
    int code455 = 0;
    bool operator==(const FilterCodes&) const = default;
};
std::optional<FilterCodes> ReadFilterReply(std::string_view reply);

// "MX0;" / "MX1;": the API state, 0 or 1.
std::optional<int> ReadApiReply(std::string_view reply);

// "RM20123;": the meter the radio has selected (0..3 are the meters, any digit is accepted) and its level.
struct MeterReading {
    int selection = 0;
    int level = 0;
    bool operator==(const MeterReading&) const = default;
};
std::optional<MeterReading> ReadMeterReply(std::string_view reply);

// "SM0015;": the S-meter level.
std::optional<int> ReadSMeterReply(std::string_view reply);

// One half of a memory channel, the answer to "MR0 nn;" / "MR1 nn;".
struct MemoryReply {
    int half = 0;                   // 3: 0 receive half, 1 transmit half
    int channel = 0;                // 5-6
    Frequency frequency = 0;        // 7-17
    int mode = 0;                   // 18: the digit's value (0 means no mode)
    char lockout = '0';             // 19: '1' locked
    char tone = '0';                // 20: '1' on
    std::optional<int> toneNumber;  // 21-22; nothing when the radio sends two spaces (no tone number)
    bool operator==(const MemoryReply&) const = default;
};
std::optional<MemoryReply> ReadMemoryReply(std::string_view reply);

}  // namespace cat
