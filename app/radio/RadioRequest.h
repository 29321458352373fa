// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatFormat.h"
#include "RadioState.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>

// What a window or a network client asks of the radio, one value per intent. The link merges the
// requests that the service pass serves into its pending requests (a later one of the same kind
// replaces an earlier one) and serves them in the pass's fixed order; the others are exchanges of their
// own, run in the order posted. Every request is comparable and printable.
namespace request {

// The panels the service pass reads, and whether each is shown (the meters: open).
enum class Panel { Meter, Filter, VfoA, VfoB };

// Served by the service pass.
struct SetFrequency {
    cat::Vfo vfo;
    Frequency hz;
    bool operator==(const SetFrequency&) const = default;
};
// Read the VFO for its window (the refresh).
struct ReadVfo {
    cat::Vfo vfo;
    bool operator==(const ReadVfo&) const = default;
};
struct SetMode {
    cat::Mode mode;
    bool operator==(const SetMode&) const = default;
};
// The filter window's whole setting, sent and read back.
struct SendFilters {
    FilterSetting setting;
    bool operator==(const SendFilters&) const = default;
};
struct ReadFilters {
    bool operator==(const ReadFilters&) const = default;
};
struct SetRit {
    bool on;
    bool operator==(const SetRit&) const = default;
};
struct SetXit {
    bool on;
    bool operator==(const SetXit&) const = default;
};
// Step the RIT/XIT offset to `hz` (0 clears it), from where the steps already sent leave it.
struct SetOffset {
    int hz;
    bool operator==(const SetOffset&) const = default;
};
// Receive on the source and transmit on it too (simplex).
struct SelectReceive {
    cat::Source source;
    bool operator==(const SelectReceive&) const = default;
};
struct SelectTransmit {
    cat::Source source;
    bool operator==(const SelectTransmit&) const = default;
};
struct SelectChannel {
    int channel;
    bool operator==(const SelectChannel&) const = default;
};
// Choose the transmit meter; it is sent with the next meter read.
struct SelectMeter {
    cat::Meter meter;
    bool operator==(const SelectMeter&) const = default;
};
struct ReadMeters {
    bool operator==(const ReadMeters&) const = default;
};

// Who shows a panel: its window, or the remote station's clients. The pass reads it while either does.
enum class Viewer { Window, Remote };

// What the service pass reads: a panel shown or hidden, and the operator typing in a VFO's box.
struct PanelShown {
    Panel panel;
    bool shown;
    Viewer viewer = Viewer::Window;
    bool operator==(const PanelShown&) const = default;
};
struct VfoTyping {
    cat::Vfo vfo;
    bool typing;
    bool operator==(const VfoTyping&) const = default;
};

// Exchanges of their own, outside the service pass.
// Shift the VFO by `offset` Hz from what it reads now (OffsetVfo).
struct ShiftVfo {
    cat::Vfo vfo;
    std::int16_t offset;
    bool operator==(const ShiftVfo&) const = default;
};
struct ReadMemory {
    cat::MemoryHalf half;
    int channel;
    bool operator==(const ReadMemory&) const = default;
};
// The halves chosen get the same data.
struct WriteMemory {
    cat::MemoryData data;
    bool receiveHalf;
    bool transmitHalf;
    bool operator==(const WriteMemory&) const = default;
};
// Read the receive half of every channel; a StopMemoryList posted after it ends it after the channel in
// hand.
struct ListMemories {
    bool operator==(const ListMemories&) const = default;
};
struct StopMemoryList {
    bool operator==(const StopMemoryList&) const = default;
};
// Read now, outside the pass, what is asked: for an answer that cannot wait for the next poll.
struct ReadNow {
    bool status = false;
    bool vfoA = false;
    bool vfoB = false;
    bool sMeter = false;
    bool operator==(const ReadNow&) const = default;
};

}  // namespace request

using RadioRequest =
    std::variant<request::SetFrequency, request::ReadVfo, request::SetMode, request::SendFilters,
                 request::ReadFilters, request::SetRit, request::SetXit, request::SetOffset,
                 request::SelectReceive, request::SelectTransmit, request::SelectChannel,
                 request::SelectMeter, request::ReadMeters, request::PanelShown, request::VfoTyping,
                 request::ShiftVfo, request::ReadMemory, request::WriteMemory, request::ListMemories,
                 request::StopMemoryList, request::ReadNow>;

// The request in words, such as "SetFrequency A 14195000".
std::string Describe(const RadioRequest& request);
namespace request {
// Found by argument-dependent lookup, so tests print requests in words.
std::ostream& operator<<(std::ostream& out, const RadioRequest& request);
}  // namespace request

// Whether the service pass serves the request (rather than an exchange of its own).
bool ServedByPass(const RadioRequest& request);

// Merges a request the pass serves into the link's state: a pending request, or what the pass reads.
// True when it left something for a pass to send or read.
bool Merge(RadioState& state, const RadioRequest& request);
