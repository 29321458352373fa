// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioReading.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>

// The radio as the interface thread knows it: the latest reading of each kind, each with the number of
// the last request the link had applied when it was taken, so a window can leave alone what the
// operator asked for since. The windows show it and follow its signals, and keep nothing of the radio
// in their widgets; a window opened later starts from it. It takes the link's readings on the
// interface thread.
class RadioModel : public QObject {
    Q_OBJECT

public:
    // Always made whole: Clang 14 cannot read a member of this template that has a default.
    template <typename T>
    struct Known {
        T value;
        std::uint64_t applied;
    };
    // What the filter window shows: the filter codes and the API switch once read, the slope tune as
    // last read (at connection or with the filters).
    struct Filters {
        std::optional<cat::FilterCodes> codes;
        std::optional<bool> api;
        int slopeLow = 0;
        int slopeHigh = 20;
        std::uint64_t applied = 0;
    };

    void take(const RadioReading& reading);

    const LinkReport& link() const { return link_; }
    // Whether the panels take the operator's edits: only while the radio is linked.
    bool takesEdits() const { return TakesEdits(link_.state); }
    const std::optional<Known<cat::StatusFields>>& status() const { return status_; }
    std::optional<cat::Mode> mode() const { return status_ ? status_->value.mode : std::nullopt; }
    // The memory channel as the RX/TX window's MEMNUM shows it: the status's two digits, or the channel
    // just selected until the next status.
    const std::string& channelCaption() const { return channelCaption_; }
    const std::optional<Known<Frequency>>& vfo(cat::Vfo vfo) const {
        return vfo == cat::Vfo::A ? vfoA_ : vfoB_;
    }
    const Filters& filters() const { return filters_; }
    const std::optional<Known<cat::MeterReading>>& transmitMeter() const { return transmitMeter_; }
    const std::optional<int>& sMeter() const { return sMeter_; }
    // The channel half the memory editor last read.
    const std::optional<cat::MemoryReply>& memory() const { return memory_; }

signals:
    void linkChanged();
    void statusChanged();
    void channelChanged();
    void vfoChanged(cat::Vfo vfo);
    void filtersChanged();
    // The API answer did not come: the filter window hides.
    void filterReadFailed();
    void transmitMeterChanged();
    void sMeterChanged();
    void memoryRead();
    // The memory editor's read failed: it hides.
    void memoryReadFailed();
    void memoryWritten(const request::WriteMemory& write);
    void memoryListed(int channel, const cat::MemoryReply& memory);
    void memoryListEnded(ListEnd end);
    void vfoShifted(const reading::VfoShifted& shift, quint64 applied);

private:
    LinkReport link_;
    std::optional<Known<cat::StatusFields>> status_;
    std::string channelCaption_;
    std::optional<Known<Frequency>> vfoA_;
    std::optional<Known<Frequency>> vfoB_;
    Filters filters_;
    std::optional<Known<cat::MeterReading>> transmitMeter_;
    std::optional<int> sMeter_;
    std::optional<cat::MemoryReply> memory_;
};
