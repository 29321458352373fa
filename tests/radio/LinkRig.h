// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModemLineRecorder.h"
#include "RadioSim.h"
#include "RecordingEvents.h"
#include "ScriptedDialogs.h"
#include "SimSupport.h"
#include "config/ConfigRecord.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "radio/RadioLink.h"
#include "radio/RadioService.h"

#include <string>
#include <vector>

// The link alone, run on the test's own thread, on a real pseudo-terminal served by the simulated radio,
// with recorded events and modem lines and scripted dialogs.
struct LinkRig {
    explicit LinkRig(radiosim::Options options = {}) : sim(options) { params.PortIndex = kNamedDevicePort; }

    void connect() { link.ConnectRadio(params, sim.devicePath()); }
    // Connects, then forgets what the connection sent, showed and reported.
    void connectQuietly() {
        connect();
        clearLog();
        dialogs.shown.clear();
        events.calls.clear();
        events.reports.clear();
    }

    // The commands the radio received since the log was last cleared, once it has taken in everything
    // the program wrote (set commands have no answer to wait for).
    std::vector<std::string> sent() const { return SettledLog(sim, port.written - writtenBeforeLog); }

    void clearLog() {
        sim.clearLog();
        writtenBeforeLog = port.written;
    }

    radiosim::RadioSim sim;
    CommParams params;
    QtSerialPort serial;
    ModemLineRecorder port{serial};
    RadioState state;
    ScriptedDialogs dialogs;
    Clock clock;
    RecordingEvents events;
    RadioLink link{state, port, dialogs, clock, events};
    std::size_t writtenBeforeLog = 0;
};
