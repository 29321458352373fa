// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeRadio.h"

#include <QObject>

class LinkThread;

// The band scope's radio over the link: the status poll gives the mode, the receiving source with its
// frequency and RIT; a VFO read of that source moves the dial at once; the filter reads give the
// filters and the slope tune (asked for when the scope opens); a retune is the VFO offset exchange.
class LinkScopeRadio : public QObject, public ScopeRadio {
public:
    // Starts from the mode and slope tune the program already knows.
    LinkScopeRadio(LinkThread& link, int mode, int slopeLow, int slopeHigh);

    const ScopeRadioState& state() const override { return state_; }
    void shiftVfo(ReceiveSource vfo, Frequency shift, std::function<void(const ScopeTune&)> done) override;
    void readFilters() override;

private:
    void update(const ScopeRadioState& next);

    LinkThread& link_;
    ScopeRadioState state_;
    int slopeLow_ = 0;
    int slopeHigh_ = 20;
};
