#pragma once

#include "radio/RadioPanels.h"

struct Program;

// The panels as the radio link reaches them: forwards each call to its window through the window
// registry, which creates a window hidden when it does not exist yet. The meter routines are the
// exception: they run only while the meter window exists, so a closed meter costs no traffic.
class PanelHub : public RadioPanels {
public:
    explicit PanelHub(Program& program) : program_(program) {}

    void setRadioMenuEnabled(bool enabled) override;
    bool isShown(Panel panel) override;

    void selectReceiveSource(int source) override;
    void selectTransmitSource(int source) override;
    void showMemoryChannel(const std::string& caption) override;
    int channelBar() override;
    bool setChannelBar(int channel) override;

    bool setXit(int value) override;
    bool setRit(int value) override;
    void showRitXitOffset(const std::string& caption) override;
    bool setRitXitBar(int hz) override;

    int slopeBar(Slope slope) override;
    bool setSlopeBar(Slope slope, int value) override;

    void ShowMode() override;
    void SendMode(RadioLink& link) override;
    void FilterSend(RadioLink& link) override;
    void FilterRead(RadioLink& link) override;
    void RefreshVfo(RadioLink& link, cat::Vfo vfo) override;
    void MeterRead(RadioLink& link) override;
    void SMeterRead(RadioLink& link) override;

private:
    Program& program_;
};
