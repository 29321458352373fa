// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatReplies.h"
#include "RadioRequest.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

// Where the link stands, as the main window's status line shows it.
enum class LinkState {
    NoPort,        // no port is open: not connected yet, or the open failed
    NotFound,      // the port is open but the supported radio did not identify itself
    Linked,        // the radio answers
    NotAnswering,  // linked, but the status poll gets no answer
    LineLost,      // the line failed (hang-up or read error); reconnecting by itself
    Stopped,       // stopped after ten communication errors
};

struct LinkReport {
    LinkState state = LinkState::NoPort;
    std::string device;    // the device path, such as /dev/ttyUSB0
    std::string settings;  // such as 4800,N,8,1
    std::string reason;    // the system's words for a failure, when there is one
    // The Radio menu follows the identification and the error limit; a failed open leaves it as it was.
    bool radioMenu = true;

    bool operator==(const LinkReport&) const = default;
};

// Whether the panels take the operator's edits: only while the radio is linked.
inline bool TakesEdits(LinkState state) {
    return state == LinkState::Linked || state == LinkState::NotAnswering;
}

enum class ListEnd { Complete, Failed, Stopped };

// What the link reads from the radio, one value per kind. A reading holds only what was read: a field
// that holds nothing was not read this time.
namespace reading {

struct Link {
    LinkReport report;
    bool operator==(const Link&) const = default;
};
struct Status {
    cat::StatusFields status;
    bool operator==(const Status&) const = default;
};
// The memory channel just selected, as the RX/TX window's MEMNUM label shows it until the next status.
struct Channel {
    int channel;
    bool operator==(const Channel&) const = default;
};
struct Vfo {
    cat::Vfo vfo;
    Frequency hz;
    bool operator==(const Vfo&) const = default;
};
// The filter codes, the API state and the slope tune, as far as their answers came; `failed` when the
// API answer did not (a communication error that hides the filter window). The slope tune alone is read
// at connection.
struct Filters {
    std::optional<cat::FilterCodes> codes;
    std::optional<bool> api;
    std::optional<int> slopeLow;
    std::optional<int> slopeHigh;
    bool failed = false;
    bool operator==(const Filters&) const = default;
};
struct Meters {
    std::optional<cat::MeterReading> transmit;
    std::optional<int> sMeter;
    bool operator==(const Meters&) const = default;
};
// One half of a channel read for the memory editor; nothing when the read failed (after its
// communication error: the editor hides).
struct Memory {
    std::optional<cat::MemoryReply> memory;
    bool operator==(const Memory&) const = default;
};
// A memory write as it went to the radio.
struct MemoryWritten {
    request::WriteMemory write;
    bool operator==(const MemoryWritten&) const = default;
};
// A channel of the memory list as it comes.
struct MemoryListed {
    int channel;
    cat::MemoryReply memory;
    bool operator==(const MemoryListed&) const = default;
};
struct MemoryListEnded {
    ListEnd end;
    bool operator==(const MemoryListEnded&) const = default;
};
// The offset tuning's shift: the frequency sent, or the one refused for leaving the tuning range.
struct VfoShifted {
    cat::Vfo vfo;
    Frequency target;
    bool sent;
    bool operator==(const VfoShifted&) const = default;
};

}  // namespace reading

using ReadingValue = std::variant<reading::Link, reading::Status, reading::Channel, reading::Vfo,
                                  reading::Filters, reading::Meters, reading::Memory, reading::MemoryWritten,
                                  reading::MemoryListed, reading::MemoryListEnded, reading::VfoShifted>;

// A reading with the number of the last request the link had applied when it was taken, so a window
// can tell a reading that does not yet know of its own request.
struct RadioReading {
    std::uint64_t applied = 0;
    ReadingValue value;
    bool operator==(const RadioReading&) const = default;
};

// The reading in words, such as "Status +0120" or "Vfo A 14195000".
std::string Describe(const ReadingValue& value);
const char* StateName(LinkState state);
namespace reading {
std::ostream& operator<<(std::ostream& out, const ReadingValue& value);
}  // namespace reading
