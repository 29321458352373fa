// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingEvents.h"

namespace {

const char* stateName(LinkState state) {
    switch (state) {
        case LinkState::NoPort:
            return "NoPort";
        case LinkState::NotFound:
            return "NotFound";
        case LinkState::Linked:
            return "Linked";
        case LinkState::NotAnswering:
            return "NotAnswering";
        case LinkState::LineLost:
            return "LineLost";
        case LinkState::Stopped:
            return "Stopped";
    }
    return "";
}

const char* endName(ListEnd end) {
    switch (end) {
        case ListEnd::Complete:
            return "Complete";
        case ListEnd::Failed:
            return "Failed";
        case ListEnd::Stopped:
            return "Stopped";
    }
    return "";
}

}  // namespace

void RecordingEvents::linkChanged(const LinkReport& report) {
    reports.push_back(report);
    record(std::string("linkChanged ") + stateName(report.state));
}

void RecordingEvents::radioMenuEnabled(bool enabled) {
    radioMenu = enabled;
    record(std::string("radioMenuEnabled ") + (enabled ? "1" : "0"));
}

void RecordingEvents::slopeRead(cat::Slope slope, int value) {
    record(std::string(slope == cat::Slope::Low ? "slopeRead Low " : "slopeRead High ") + std::to_string(value));
}

void RecordingEvents::statusRead(const cat::StatusFields& fields) {
    status = fields;
    record("statusRead " + fields.offsetText);
}

void RecordingEvents::channelSelected(int channel) {
    record("channelSelected " + std::to_string(channel));
}

void RecordingEvents::filtersRead(const FilterReading& reading) {
    filters = reading;
    record("filtersRead " + std::to_string(reading.codes.code883) + " " + std::to_string(reading.codes.code455));
}

void RecordingEvents::filterReadFailed() {
    record("filterReadFailed");
}

void RecordingEvents::vfoRead(cat::Vfo vfo, Frequency hz) {
    record(std::string(vfo == cat::Vfo::A ? "vfoRead A " : "vfoRead B ") + std::to_string(hz));
}

void RecordingEvents::meterRead(const cat::MeterReading& reading) {
    record("meterRead " + (reading.selection ? std::to_string(cat::Digit(*reading.selection)) : "-") + " " +
           std::to_string(reading.level));
}

void RecordingEvents::sMeterRead(int level) {
    record("sMeterRead " + std::to_string(level));
}

void RecordingEvents::memoryRead(const cat::MemoryReply& reply) {
    memory = reply;
    record("memoryRead " + std::to_string(reply.channel));
}

void RecordingEvents::memoryReadFailed() {
    record("memoryReadFailed");
}

void RecordingEvents::memoryWritten(const MemoryWrite& write) {
    record("memoryWritten " + std::to_string(write.data.channel));
}

void RecordingEvents::memoryListed(int channel, const cat::MemoryReply& reply) {
    listed.push_back(reply);
    record("memoryListed " + std::to_string(channel));
}

void RecordingEvents::vfoShifted(cat::Vfo vfo, const VfoShift& shift) {
    record(std::string(vfo == cat::Vfo::A ? "vfoShifted A " : "vfoShifted B ") + std::to_string(shift.target) +
           (shift.sent ? " sent" : " refused"));
}

void RecordingEvents::memoryListEnded(ListEnd end) {
    record(std::string("memoryListEnded ") + endName(end));
}
