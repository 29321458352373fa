// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelHub.h"

#include "FilterWindow.h"
#include "ModesWindow.h"
#include "Program.h"
#include "RitXitWindow.h"
#include "RxTxWindow.h"

PanelHub::PanelHub(Program& program) : program_(program) {
    LinkThread& link = program.link;
    connect(&link, &LinkThread::statusRead, this, &PanelHub::statusRead);
    connect(&link, &LinkThread::slopeRead, this, &PanelHub::slopeRead);
    connect(&link, &LinkThread::channelSelected, this, &PanelHub::channelSelected);
}

void PanelHub::statusRead(const cat::StatusFields& status, quint64 appliedThrough) {
    // Replaces the whole status, including a channelText that channelSelected wrote in the
    // meantime.
    status_ = status;
    WindowRegistry& windows = program_.windows;
    // A window that is not open is skipped. Those that are get appliedThrough as well, so each can
    // drop a status older than its own last request.
    if (RxTxWindow* rxTx = windows.find<RxTxWindow>()) {
        rxTx->ShowStatus(status, appliedThrough);
    }
    if (RitXitWindow* ritXit = windows.find<RitXitWindow>()) {
        ritXit->ShowStatus(status, appliedThrough);
    }
    if (ModesWindow* modes = windows.find<ModesWindow>()) {
        modes->ShowMode(status.mode, appliedThrough);
    }
}

// Any slope other than Low is kept as the high one, whether or not the filter window is open.
void PanelHub::slopeRead(cat::Slope slope, int value) {
    (slope == cat::Slope::Low ? slopeLow_ : slopeHigh_) = value;
    if (FilterWindow* filter = program_.windows.find<FilterWindow>()) {
        filter->ShowSlope(slope, value);
    }
}

// The RX/TX window's MEMNUM shows the channel just selected until the next status says it with two
// digits.
void PanelHub::channelSelected(int channel) {
    // Before the first status there is nothing to amend, and status_ stays empty. Afterwards only
    // the text changes: channel 5 is kept as "5", while the numeric channel waits for the next
    // status.
    if (status_) {
        status_->channelText = std::to_string(channel);
    }
    if (RxTxWindow* rxTx = program_.windows.find<RxTxWindow>()) {
        rxTx->ShowChannel(std::to_string(channel));
    }
}
