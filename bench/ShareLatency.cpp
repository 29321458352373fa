// SPDX-License-Identifier: GPL-3.0-or-later
// A network client's requests through the shared radio, against the status poll's interval (250 ms):
// the time from a client's F to the VFO command arriving at a simulated radio paced at 4800 baud
// (the radio's log stamps each command once its last character is in), the time to its RPRT, and the
// time to answer f from a reading less than a second old and from one exchange. The poll timer runs
// between the requests as in the program, so a request may meet a pass on the line.
//   usage: tavik-bench-share [ROUNDS]   (default 20; medians and the largest are reported)
#include "ShareBench.h"
#include "TavikWindow.h"
#include "share/RadioSharing.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kPollInterval = 0.250;

// When the radio's log got `command`, on the simulator's clock; waits for it.
double arrival(const radiosim::RadioSim& sim, const std::string& command) {
    for (int i = 0; i < 400; ++i) {
        for (const radiosim::LoggedCommand& logged : sim.log()) {
            if (logged.text == command) {
                return logged.time;
            }
        }
        sim.waitForCommands(sim.log().size() + 1, 0.01);
    }
    fail("the command never reached the radio");
}

void report(const char* what, Series& series) {
    const double median = series.median();
    std::printf("%-34s %10.2f %10.2f %10.4f %10.4f\n", what, median * 1000, series.largest() * 1000,
                median / kPollInterval, series.largest() / kPollInterval);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    radiosim::Options options;
    options.baud = 4800;
    ProgramRig rig(options);
    rig.connect();
    if (rig.program->link.report().state != LinkState::Linked) {
        fail("no link to the simulated radio");
    }
    rig.program->link.startPolling();
    RadioSharing& sharing = *rig.program->sharing;
    sharing.start({QHostAddress(QHostAddress::LocalHost), 0});
    ProgramRig::waitFor([&sharing] { return sharing.statusText().startsWith("Shared"); });
    Client client(sharing.address().port);

    Series toWire;
    Series toAnswer;
    Series fresh;
    Series exchanged;
    for (int round = 0; round < rounds; ++round) {
        const Frequency hz = 7000000 + 1000 * round;
        double sent = 0;
        rig.sim.clearLog();
        if (client.ask("F " + std::to_string(hz), sent) != "RPRT 0\n") {
            fail("F was refused");
        }
        toAnswer.add(radiosim::RadioSim::now() - sent);
        toWire.add(arrival(rig.sim, cat::FrequencyCommand(cat::Vfo::A, hz)) - sent);
        // The F's pass left nothing fresh: the first f reads the radio, the next answers from it.
        client.ask("f", sent);
        exchanged.add(radiosim::RadioSim::now() - sent);
        if (client.ask("f", sent) != std::to_string(hz) + "\n") {
            fail("f read another frequency");
        }
        fresh.add(radiosim::RadioSim::now() - sent);
        ProgramRig::runEvents(300);  // the next round starts at another point of the poll's cycle
    }
    std::printf("%-34s %10s %10s %10s %10s\n", "", "median ms", "max ms", "median/poll", "max/poll");
    report("F to the command on the wire", toWire);
    report("F to its RPRT 0", toAnswer);
    report("f after the F: one exchange", exchanged);
    report("f from a fresh reading", fresh);
    std::printf(
        "%d rounds at 4800 baud, the poll timer running; goals: F on the wire within one poll "
        "interval (ratio below 1), a fresh f under 5 ms (ratio below 0.02)\n",
        rounds);
    return 0;
}
