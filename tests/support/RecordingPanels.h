#pragma once

#include "radio/RadioPanels.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

// The panels as the link sees them, for tests of the link alone: controls keep their values within the
// real controls' ranges, every call is recorded in order, and the panel routines run optional hooks.
class RecordingPanels : public RadioPanels {
public:
    void setRadioMenuEnabled(bool enabled) override;
    bool isShown(Panel panel) override;
    void selectReceiveSource(int source) override;
    void selectTransmitSource(int source) override;
    void showMemoryChannel(const std::string& caption) override;
    int channelBar() override { return channel; }
    bool setChannelBar(int value) override;
    bool setXit(int value) override;
    bool setRit(int value) override;
    void showRitXitOffset(const std::string& caption) override;
    bool setRitXitBar(int hz) override;
    int slopeBar(Slope slope) override { return slope == Slope::Low ? slopeLow : slopeHigh; }
    bool setSlopeBar(Slope slope, int value) override;
    void ShowMode() override;
    void SendMode(RadioLink& link) override;
    void FilterSend(RadioLink& link) override;
    void FilterRead(RadioLink& link) override;
    void RefreshVfo(RadioLink& link, cat::Vfo vfo) override;
    void MeterRead(RadioLink& link) override;
    void SMeterRead(RadioLink& link) override;

    // Recorded calls such as "setXit 1", "FilterSend", "isShown Modes".
    std::vector<std::string> calls;
    bool radioMenuEnabled = true;
    std::set<Panel> shown;
    int receiveSource = -1;
    int transmitSource = -1;
    std::string memoryCaption;
    int channel = 0;
    int xit = 0;
    int rit = 0;
    std::string offsetCaption;
    int offsetBar = 0;
    int slopeLow = 0;
    int slopeHigh = 20;
    // Hooks for the routines, e.g. to send what the real panel would send.
    std::function<void(RadioLink&)> onSendMode, onFilterSend, onFilterRead, onMeterRead, onSMeterRead;
    std::function<void(RadioLink&, cat::Vfo)> onRefreshVfo;

private:
    void record(const std::string& call) { calls.push_back(call); }
};
