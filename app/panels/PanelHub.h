// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"

#include <QObject>

#include <optional>

struct Program;

// Brings the link's reports that belong to no single window to the panels. The status poll's values go
// into the RX/TX and RIT/XIT windows whether or not anyone opened them (one that does not exist is
// created hidden and keeps them), and the mode, filter and VFO windows are created hidden too, which
// runs their load. The slope tune read at connection goes into the filter window. What the radio last
// reported is kept, so a window created later starts from it.
class PanelHub : public QObject {
public:
    explicit PanelHub(Program& program);

    // The mode the radio last reported, none before the first status answer.
    std::optional<cat::Mode> ModeCode() const { return modeCode_; }
    // The slope tune last read, as the filter window's load shows it.
    int SlopeLow() const { return slopeLow_; }
    int SlopeHigh() const { return slopeHigh_; }

private:
    void statusRead(const cat::StatusFields& status, quint64 appliedThrough);
    void slopeRead(cat::Slope slope, int value);
    void channelSelected(int channel);

    Program& program_;
    std::optional<cat::Mode> modeCode_;
    int slopeLow_ = 0;
    int slopeHigh_ = 20;
};
