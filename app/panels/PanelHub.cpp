#include "PanelHub.h"

#include "FilterWindow.h"
#include "MeterWindow.h"
#include "ModesWindow.h"
#include "Program.h"
#include "RitXitWindow.h"
#include "RxTxWindow.h"
#include "TavikWindow.h"
#include "VfoAWindow.h"
#include "VfoBWindow.h"

void PanelHub::setRadioMenuEnabled(bool enabled) {
    program_.windows.get<TavikWindow>().setMenuEnabled(TavikWindow::Menu::Radio, enabled);
}

bool PanelHub::isShown(Panel panel) {
    WindowRegistry& windows = program_.windows;
    switch (panel) {
        case Panel::Modes:
            return windows.isShown<ModesWindow>();
        case Panel::Filter:
            return windows.isShown<FilterWindow>();
        case Panel::VfoA:
            return windows.isShown<VfoAWindow>();
        case Panel::VfoB:
            return windows.isShown<VfoBWindow>();
    }
    return false;
}

void PanelHub::selectReceiveSource(int source) {
    program_.windows.get<RxTxWindow>().ShowReceiveSource(source);
}

void PanelHub::selectTransmitSource(int source) {
    program_.windows.get<RxTxWindow>().ShowTransmitSource(source);
}

void PanelHub::showMemoryChannel(const std::string& caption) {
    program_.windows.get<RxTxWindow>().ShowChannel(caption);
}

int PanelHub::channelBar() {
    return program_.windows.get<RxTxWindow>().ChannelBar();
}

bool PanelHub::setChannelBar(int channel) {
    return program_.windows.get<RxTxWindow>().SetChannelBar(channel);
}

bool PanelHub::setXit(int value) {
    return program_.windows.get<RitXitWindow>().SetXit(value);
}

bool PanelHub::setRit(int value) {
    return program_.windows.get<RitXitWindow>().SetRit(value);
}

void PanelHub::showRitXitOffset(const std::string& caption) {
    program_.windows.get<RitXitWindow>().ShowOffset(caption);
}

bool PanelHub::setRitXitBar(int hz) {
    return program_.windows.get<RitXitWindow>().SetOffsetBar(hz);
}

int PanelHub::slopeBar(Slope slope) {
    return program_.windows.get<FilterWindow>().Slope(slope);
}

bool PanelHub::setSlopeBar(Slope slope, int value) {
    return program_.windows.get<FilterWindow>().SetSlope(slope, value);
}

void PanelHub::ShowMode() {
    program_.windows.get<ModesWindow>().ShowMode();
}

void PanelHub::SendMode(RadioLink& link) {
    program_.windows.get<ModesWindow>().SendMode(link);
}

void PanelHub::FilterSend(RadioLink& link) {
    program_.windows.get<FilterWindow>().FilterSend(link);
}

void PanelHub::FilterRead(RadioLink& link) {
    program_.windows.get<FilterWindow>().FilterRead(link);
}

void PanelHub::RefreshVfo(RadioLink& link, cat::Vfo vfo) {
    if (vfo == cat::Vfo::A) {
        program_.windows.get<VfoAWindow>().RefreshVfo(link);
    } else {
        program_.windows.get<VfoBWindow>().RefreshVfo(link);
    }
}

void PanelHub::MeterRead(RadioLink& link) {
    if (MeterWindow* meter = program_.windows.find<MeterWindow>()) {
        meter->MeterRead(link);
    }
}

void PanelHub::SMeterRead(RadioLink& link) {
    if (MeterWindow* meter = program_.windows.find<MeterWindow>()) {
        meter->SMeterRead(link);
    }
}
