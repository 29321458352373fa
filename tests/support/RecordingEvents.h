// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/LinkEvents.h"

#include <optional>
#include <string>
#include <vector>

// The link's events as tests of the link alone see them: every event is recorded in order as a short
// text ("statusRead +0120", "radioMenuEnabled 0"), and the latest value of each kind is kept.
class RecordingEvents : public LinkEvents {
public:
    void linkChanged(const LinkReport& report) override;
    void radioMenuEnabled(bool enabled) override;
    void slopeRead(cat::Slope slope, int value) override;
    void statusRead(const cat::StatusFields& status) override;
    void channelSelected(int channel) override;
    void filtersRead(const FilterReading& reading) override;
    void filterReadFailed() override;
    void vfoRead(cat::Vfo vfo, Frequency hz) override;
    void meterRead(const cat::MeterReading& reading) override;
    void sMeterRead(int level) override;
    void memoryRead(const cat::MemoryReply& memory) override;
    void memoryReadFailed() override;
    void memoryWritten(const MemoryWrite& write) override;
    void memoryListed(int channel, const cat::MemoryReply& memory) override;
    void memoryListEnded(ListEnd end) override;
    void vfoShifted(cat::Vfo vfo, const VfoShift& shift) override;

    std::vector<std::string> calls;
    std::vector<LinkReport> reports;
    bool radioMenu = true;
    std::optional<cat::StatusFields> status;
    std::optional<FilterReading> filters;
    std::optional<cat::MemoryReply> memory;
    std::vector<cat::MemoryReply> listed;

private:
    void record(const std::string& call) { calls.push_back(call); }
};
