// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"

#include <QObject>

#include <optional>

struct Program;

// Brings the link's reports that belong to no single window to the panels that are open: the status
// poll's values to the RX/TX, RIT/XIT and Modes windows, the slope tune read at connection to the filter
// window. What the radio last reported is kept, so a window opened later starts from it; no window is
// made to hold it.
class PanelHub : public QObject {
public:
    explicit PanelHub(Program& program);

    // The status the radio last reported, none before the first status answer.
    const std::optional<cat::StatusFields>& Status() const { return status_; }
    // The mode the radio last reported, none before the first status answer.
    std::optional<cat::Mode> ModeCode() const { return status_ ? status_->mode : std::nullopt; }
    // The slope tune last read, as the filter window's load shows it.
    int SlopeLow() const { return slopeLow_; }
    int SlopeHigh() const { return slopeHigh_; }

private:
    void statusRead(const cat::StatusFields& status, quint64 appliedThrough);
    void slopeRead(cat::Slope slope, int value);
    void channelSelected(int channel);

    Program& program_;
    std::optional<cat::StatusFields> status_;
    int slopeLow_ = 0;
    int slopeHigh_ = 20;
};
