// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatFormat.h"
#include "CatReplies.h"

#include <optional>
#include <string>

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

    bool operator==(const LinkReport&) const = default;
};

// What FilterRead found: the filter codes, then the API state and the slope tune when their answers
// came (a missing API answer ends the read).
struct FilterReading {
    cat::FilterCodes codes;
    std::optional<bool> api;
    std::optional<int> slopeLow;
    std::optional<int> slopeHigh;
};

// A memory write as it went to the radio: the data and the halves it was written to.
struct MemoryWrite {
    cat::MemoryData data;
    bool receiveHalf = false;
    bool transmitHalf = false;
};

enum class ListEnd { Complete, Failed, Stopped };

// What a shift of a VFO came to: the frequency sent, or the one refused for leaving the tuning range.
struct VfoShift {
    bool sent = false;
    Frequency target = 0;
};

// What the link tells the rest of the program, as values, on whatever thread the link runs. The panels
// mirror it; nothing here reaches a widget.
class LinkEvents {
public:
    virtual ~LinkEvents() = default;

    virtual void linkChanged(const LinkReport& report) = 0;
    // The Radio menu follows the identification and the error limit.
    virtual void radioMenuEnabled(bool enabled) = 0;
    // The slope tune read at connection.
    virtual void slopeRead(cat::Slope slope, int value) = 0;
    virtual void statusRead(const cat::StatusFields& status) = 0;
    // The memory channel just selected, as the RX/TX window's MEMNUM label shows it.
    virtual void channelSelected(int channel) = 0;
    virtual void filtersRead(const FilterReading& reading) = 0;
    // The API read failed after its communication error: the filter window hides.
    virtual void filterReadFailed() = 0;
    virtual void vfoRead(cat::Vfo vfo, Frequency hz) = 0;
    virtual void meterRead(const cat::MeterReading& reading) = 0;
    virtual void sMeterRead(int level) = 0;
    virtual void memoryRead(const cat::MemoryReply& memory) = 0;
    // A memory read failed after its communication error: the editor hides.
    virtual void memoryReadFailed() = 0;
    virtual void memoryWritten(const MemoryWrite& write) = 0;
    virtual void memoryListed(int channel, const cat::MemoryReply& memory) = 0;
    virtual void memoryListEnded(ListEnd end) = 0;
    // A VFO shifted by the offset tuning, or the shift refused; nothing when the VFO could not be read.
    virtual void vfoShifted(cat::Vfo vfo, const VfoShift& shift) = 0;
};

// Whether the panels take the operator's edits: only while the radio is linked.
inline bool TakesEdits(LinkState state) {
    return state == LinkState::Linked || state == LinkState::NotAnswering;
}
