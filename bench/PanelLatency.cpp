// SPDX-License-Identifier: GPL-3.0-or-later
// A panel action's way to the wire: the time from a click on a mode button, and from Enter after a
// frequency typed into VFO A's box, to the command arriving at the simulated radio (its log stamps a
// command once its last character is in, on the clock the click is stamped with); the interface thread
// runs its events meanwhile, as the program's own loop does. The whole program runs with its poll going,
// first with only the two panels open, then with every panel open, so the line also carries the meters,
// the filters and the other VFO. The rounds start at different points of the poll's cycle, so some meet
// an exchange on the line and wait for it to end; the slowest is shown with the commands it waited behind.
//   usage: tavik-bench-panel [ROUNDS] [BAUD]   (default 30 rounds at 4800 baud, the program's default;
//                                               a baud of 0 leaves the line unpaced)
#include "ShareBench.h"
#include "panels/FilterWindow.h"
#include "panels/MeterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoWindow.h"
#include "radio/CatFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The times of one action, and what the slowest waited behind on the line.
struct Timed {
    Series series;
    std::string behind;
    double worst = -1;

    // Runs the interface thread's events, as the program's own loop would, until `command` has reached
    // the radio's log after `sent` (both on the simulator's clock), and takes its time. What it waited
    // behind are the commands that reached the radio from 100 ms before it was sent (a status poll's
    // reply takes 79 ms at 4800 baud).
    void add(const radiosim::RadioSim& sim, const std::string& command, double sent) {
        std::optional<double> time;
        std::string ahead;
        ProgramRig::waitFor(
            [&] {
                ahead.clear();
                for (const radiosim::LoggedCommand& logged : sim.log()) {
                    if (logged.time >= sent && logged.text == command) {
                        time = logged.time - sent;
                        return true;
                    }
                    if (logged.time >= sent - 0.1) {
                        ahead += logged.text;
                    }
                }
                return false;
            },
            5);
        if (!time) {
            fail("the command never reached the radio");
        }
        series.add(*time);
        if (*time > worst) {
            worst = *time;
            behind = ahead;
        }
    }

    void report(const char* what) {
        std::printf("%-44s %10.1f %10.1f   the worst behind: %s\n", what, series.median() * 1000,
                    series.largest() * 1000, behind.empty() ? "nothing" : behind.c_str());
    }
};

// Clicks the mode buttons in turn, each a change, and types a frequency with Enter, `rounds` times each.
void measure(ProgramRig& rig, int rounds, const char* setting) {
    WindowRegistry& windows = rig.program->windows;
    ModesWindow& modes = windows.show<ModesWindow>();
    VfoWindow& vfo = windows.show<VfoWindow>(VfoWindow::kVfoAName);
    ProgramRig::runEvents(1500);
    auto* box = vfo.findChild<QComboBox*>("Frequency");

    const std::pair<const char*, const char*> clicks[] = {{"LSB", "MD1;"}, {"CW", "MD3;"}, {"USB", "MD2;"}};
    Timed clicked;
    Timed entered;
    for (int round = 0; round < rounds; ++round) {
        // Each action comes at another point of the poll's cycle (250 ms), the readings shown meanwhile.
        rig.sim.clearLog();
        ProgramRig::runEvents(150 + (round * 41) % 250);
        const auto& [button, command] = clicks[round % 3];
        const double sent = radiosim::RadioSim::now();
        modes.findChild<QRadioButton*>(button)->click();
        clicked.add(rig.sim, command, sent);

        rig.sim.clearLog();
        const Frequency hz = 7010000 + 1000 * round;
        box->setFocus();
        box->setEditText(QString());
        QTest::keyClicks(box, QString::number(hz));
        ProgramRig::runEvents(150 + (round * 53) % 250);
        const double typed = radiosim::RadioSim::now();
        QTest::keyClick(box, Qt::Key_Return);
        entered.add(rig.sim, cat::FrequencyCommand(cat::Vfo::A, hz), typed);
    }
    std::printf("%s\n", setting);
    clicked.report("  mode click to its MD on the wire");
    entered.report("  typed frequency, Enter to its FA on the wire");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    radiosim::Options options;
    options.baud = argc > 2 ? std::atoi(argv[2]) : 4800;

    ProgramRig rig(options);
    rig.startUp();
    if (rig.program->link.report().state != LinkState::Linked) {
        fail("no link to the simulated radio");
    }
    std::printf("%-44s %10s %10s\n", "", "median ms", "worst ms");
    measure(rig, rounds, "the Modes and VFO A panels open");

    WindowRegistry& windows = rig.program->windows;
    windows.show<VfoWindow>(VfoWindow::kVfoBName);
    windows.show<FilterWindow>();
    windows.show<MeterWindow>();
    windows.show<RitXitWindow>();
    windows.show<RxTxWindow>();
    measure(rig, rounds, "every panel open");
    std::printf("%d rounds of each at %s, the poll running; goals: median under 20 ms, worst under 60 ms\n",
                rounds, options.baud ? (std::to_string(options.baud) + " baud").c_str() : "an unpaced line");
    return 0;
}
