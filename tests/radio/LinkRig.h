#pragma once

#include "ModemLineRecorder.h"
#include "RadioSim.h"
#include "RecordingPanels.h"
#include "ScriptedDialogs.h"
#include "SimSupport.h"
#include "config/ConfigRecord.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "radio/RadioLink.h"
#include "radio/RadioService.h"

#include <string>
#include <vector>

// The link as the program builds it, on a real pseudo-terminal served by the simulated radio, with
// recorded panels and modem lines and scripted dialogs. The port is the configuration's named device.
struct LinkRig {
    explicit LinkRig(radiosim::Options options = {}) : sim(options) {
        state.Comm.PortIndex = kNamedDevicePort;
        SetSerialDevicePath(config, sim.devicePath());
    }

    // Connects, then forgets what the connection sent and showed.
    void connectQuietly() {
        link.ConnectRadio();
        clearLog();
        dialogs.shown.clear();
        panels.calls.clear();
    }

    // The commands the radio received since the log was last cleared, once it has taken in everything
    // the program wrote (set commands have no answer to wait for).
    std::vector<std::string> sent() const { return SettledLog(sim, port.written - writtenBeforeLog); }

    void clearLog() {
        sim.clearLog();
        writtenBeforeLog = port.written;
    }

    radiosim::RadioSim sim;
    QtSerialPort serial;
    ModemLineRecorder port{serial};
    RadioState state;
    ScriptedDialogs dialogs;
    Clock clock;
    RecordingPanels panels;
    ConfigRecord config;
    RadioLink link{state, port, dialogs, clock, panels, config};
    std::size_t writtenBeforeLog = 0;
};
