// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelHub.h"

#include "FilterWindow.h"
#include "ModesWindow.h"
#include "Program.h"
#include "RitXitWindow.h"
#include "RxTxWindow.h"
#include "VfoAWindow.h"
#include "VfoBWindow.h"

PanelHub::PanelHub(Program& program) : program_(program) {
    LinkThread& link = program.link;
    connect(&link, &LinkThread::statusRead, this, &PanelHub::statusRead);
    connect(&link, &LinkThread::slopeRead, this, &PanelHub::slopeRead);
    connect(&link, &LinkThread::channelSelected, this, &PanelHub::channelSelected);
}

void PanelHub::statusRead(const cat::StatusFields& status, quint64 appliedThrough) {
    modeCode_ = status.mode;
    WindowRegistry& windows = program_.windows;
    windows.get<RxTxWindow>().ShowStatus(status, appliedThrough);
    windows.get<RitXitWindow>().ShowStatus(status, appliedThrough);
    windows.get<ModesWindow>().ShowMode(status.mode, appliedThrough);
    windows.get<FilterWindow>();
    windows.get<VfoAWindow>();
    windows.get<VfoBWindow>();
}

void PanelHub::slopeRead(cat::Slope slope, int value) {
    (slope == cat::Slope::Low ? slopeLow_ : slopeHigh_) = value;
    program_.windows.get<FilterWindow>().ShowSlope(slope, value);
}

void PanelHub::channelSelected(int channel) {
    program_.windows.get<RxTxWindow>().ShowChannel(std::to_string(channel));
}
