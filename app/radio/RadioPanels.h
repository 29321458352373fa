#pragma once

#include "CatFormat.h"

#include <string>

class RadioLink;

// What the radio link reaches of the user interface: the main window's Radio menu and the panel
// controls and routines that the connection and the service pass drive. The panels implement it;
// the link knows nothing of widgets.
//
// Setting a control runs its own change handler exactly as if the operator had changed it, but only
// when the value really changes (that is how a front-panel change on the radio is sent back once).
// A setter returns false when the control refuses the value (outside its range).
// The RX/TX and RIT/XIT windows and the filter window's bars are written whether or not the window
// is shown: a window that does not exist is created hidden.
class RadioPanels {
public:
    enum class Panel { Modes, Filter, VfoA, VfoB };
    enum class Slope { Low, High };

    virtual ~RadioPanels() = default;

    virtual void setRadioMenuEnabled(bool enabled) = 0;

    // Asking creates the window hidden when it does not exist, which runs its load behaviour.
    virtual bool isShown(Panel panel) = 0;

    // RX/TX window. `source` is 0 VFO A, 1 VFO B, 2 memory.
    virtual void selectReceiveSource(int source) = 0;
    virtual void selectTransmitSource(int source) = 0;
    virtual void showMemoryChannel(const std::string& caption) = 0;  // the MEMNUM label
    virtual int channelBar() = 0;
    virtual bool setChannelBar(int channel) = 0;

    // RIT/XIT window.
    virtual bool setXit(int value) = 0;
    virtual bool setRit(int value) = 0;
    virtual void showRitXitOffset(const std::string& caption) = 0;  // the RITXITFREQ label
    virtual bool setRitXitBar(int hz) = 0;

    // The filter window's slope-tune bars SL and SH.
    virtual int slopeBar(Slope slope) = 0;
    virtual bool setSlopeBar(Slope slope, int value) = 0;

    // The panels' radio routines, run by the service pass while it holds the link.
    virtual void ShowMode() = 0;
    virtual void SendMode(RadioLink& link) = 0;
    virtual void FilterSend(RadioLink& link) = 0;
    virtual void FilterRead(RadioLink& link) = 0;
    virtual void RefreshVfo(RadioLink& link, cat::Vfo vfo) = 0;
    virtual void MeterRead(RadioLink& link) = 0;
    virtual void SMeterRead(RadioLink& link) = 0;
};
