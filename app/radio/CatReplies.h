// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatFormat.h"

#include <optional>
#include <string>
#include <string_view>

// The queries the program asks the radio, each declared once with the exact length of its answer and
// the reader of that answer, and the readers themselves as pure functions. A reader takes the whole
// answer and gives nothing unless it has the exact length, the exact leading letters and digits in
// every digit field; the terminator is not checked. Positions are counted from 1 at the first letter.
// The results hold no views into the answer, so they may be copied to another thread.
namespace cat {

// "ID009;": the model number from characters 3-5; any first two letters are accepted.
std::optional<int> ReadModelNumber(std::string_view reply);

// The fields of the 38-character status answer to "IF;" that the program reads.
struct StatusFields {
    std::string offsetText;   // 19-23 exactly as received, such as "+0120"
    int offset = 0;           // its value in Hz (signed)
    bool rit = false;         // 24
    bool xit = false;         // 25
    std::string channelText;  // 27-28 as received, such as "07"
    int channel = 0;          // their value
    // 29: receiving or transmitting; nothing for another digit.
    std::optional<bool> transmitting;
    // 30: the mode; nothing for a digit that is none (0).
    std::optional<Mode> mode;
    // 31: the source in use (receiving, the receive source; transmitting, the transmit source);
    // nothing for a digit that is none.
    std::optional<Source> source;
    // Read only when well formed, and never a reason to refuse the answer: the frequency of the source
    // in use (3-13) and whether the receive and transmit sources differ (33).
    std::optional<Frequency> frequency;
    std::optional<bool> split;

    bool operator==(const StatusFields&) const = default;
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

// "MX0;" / "MX1;": the API state.
std::optional<bool> ReadApiReply(std::string_view reply);

// "RM20123;": the meter the radio has selected (any digit is accepted; nothing for one that is no
// meter) and its level.
struct MeterReading {
    std::optional<Meter> selection;
    int level = 0;
    bool operator==(const MeterReading&) const = default;
};
std::optional<MeterReading> ReadMeterReply(std::string_view reply);

// "SM0015;": the S-meter level.
std::optional<int> ReadSMeterReply(std::string_view reply);

// One half of a memory channel, the answer to "MR0 nn;" / "MR1 nn;".
struct MemoryReply {
    MemoryHalf half = MemoryHalf::Receive;  // 3
    int channel = 0;                        // 5-6
    Frequency frequency = 0;                // 7-17
    std::optional<Mode> mode;               // 18: nothing for a digit that is none (0)
    bool locked = false;                    // 19: '1' locked
    bool toneOn = false;                    // 20: anything but '0' is on
    std::optional<int> toneNumber;          // 21-22; nothing when the radio sends two spaces
    bool operator==(const MemoryReply&) const = default;
};
std::optional<MemoryReply> ReadMemoryReply(std::string_view reply);

// A query: its text, the length of its answer, and the answer's reader.
template <typename Answer>
struct Query {
    std::string text;
    int replyLength;
    std::optional<Answer> (*read)(std::string_view reply);
};

extern const Query<int> kIdQuery;
extern const Query<StatusFields> kStatusQuery;
extern const Query<FilterCodes> kFilterQuery;
extern const Query<bool> kApiQuery;
extern const Query<MeterReading> kMeterQuery;
extern const Query<int> kSMeterQuery;
const Query<Frequency>& FrequencyQuery(Vfo vfo);               // FA; / FB;
const Query<int>& SlopeQuery(Slope slope);                     // SL; / SH;
Query<MemoryReply> MemoryQuery(MemoryHalf half, int channel);  // MR0 05;

}  // namespace cat
