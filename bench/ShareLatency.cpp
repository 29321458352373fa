// SPDX-License-Identifier: GPL-3.0-or-later
// A network client's requests through the shared radio, with only the main window open: the whole
// program (offscreen) on a simulated radio paced at 4800 baud (the radio's log stamps each command once
// its last character is in), the poll timer running between the requests as in the program, so a
// request may meet a pass on the line. Side by side in one run:
//   - each round's F: to its command on the wire, to its RPRT, and until f reads the new value;
//   - the reads f, f VFOB, m, s and v and the set M, each round after the F;
//   - the serial line's bytes per second (both ways: the commands and the radio's answers) with no
//     client, then while one client asks f every 100 ms.
//   usage: tavik-bench-share [ROUNDS [SECONDS]]   (50 and 30; medians and the largest are reported)
#include "ShareBench.h"
#include "TavikWindow.h"
#include "radio/CatReplies.h"
#include "share/RadioSharing.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kPollInterval = 0.250;
constexpr double kFreshGoal = 0.005;
constexpr double kSetGoal = 0.120;
constexpr double kBytesGoal = 24.0;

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

void report(const char* what, Series& series, double goal) {
    const double median = series.median();
    std::printf("  %-36s %9.2f %9.2f %9.3f %9.3f\n", what, median * 1000, series.largest() * 1000, median / goal,
                series.largest() / goal);
}

// The characters of each query's answer, from the queries themselves.
std::map<std::string, int> ReplyLengths() {
    std::map<std::string, int> lengths;
    const auto add = [&lengths](const auto& query) { lengths[query.text] = query.replyLength; };
    add(cat::kIdQuery);
    add(cat::kStatusQuery);
    add(cat::kFilterQuery);
    add(cat::kApiQuery);
    add(cat::kMeterQuery);
    add(cat::kSMeterQuery);
    add(cat::FrequencyQuery(cat::Vfo::A));
    add(cat::FrequencyQuery(cat::Vfo::B));
    add(cat::SlopeQuery(cat::Slope::Low));
    add(cat::SlopeQuery(cat::Slope::High));
    return lengths;
}

// The bytes both ways on the serial line for the commands logged, and how many status queries were among them.
struct LineUse {
    long bytes = 0;
    int statusQueries = 0;
};
LineUse Use(const radiosim::RadioSim& sim) {
    static const std::map<std::string, int> lengths = ReplyLengths();
    LineUse use;
    for (const radiosim::LoggedCommand& logged : sim.log()) {
        const auto reply = lengths.find(logged.text);
        use.bytes += static_cast<long>(logged.text.size()) + (reply == lengths.end() ? 0 : reply->second);
        use.statusQueries += logged.text == cat::kStatusQuery.text ? 1 : 0;
    }
    return use;
}

// The line's use over `seconds`, while `client` (when given) asks f every 100 ms.
void lineUse(ProgramRig& rig, Client* client, double seconds, const char* what) {
    rig.sim.clearLog();
    QElapsedTimer clock;
    clock.start();
    int asked = 0;
    while (clock.elapsed() < seconds * 1000) {
        if (client != nullptr) {
            double sent = 0;
            client->ask("f", sent);
            ++asked;
        }
        ProgramRig::runEvents(static_cast<int>(std::max<qint64>(0, asked * 100 - clock.elapsed())));
        if (client == nullptr) {
            ProgramRig::runEvents(100);
        }
    }
    const double elapsed = clock.elapsed() / 1000.0;
    const LineUse use = Use(rig.sim);
    std::printf("  %-36s %9.1f %9.2f %9.3f\n", what, use.bytes / elapsed, use.statusQueries / elapsed,
                use.bytes / elapsed / kBytesGoal);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const double seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;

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
    ProgramRig::runEvents(1500);  // the first polls

    Series toWire;
    Series toAnswer;
    Series untilRead;
    Series f, fB, m, s, v, setMode;
    for (int round = 0; round < rounds; ++round) {
        const Frequency hz = 7000000 + 1000 * round;
        double sent = 0;
        double read = 0;
        rig.sim.clearLog();
        if (client.ask("F " + std::to_string(hz), sent) != "RPRT 0\n") {
            fail("F was refused");
        }
        toAnswer.add(radiosim::RadioSim::now() - sent);
        while (client.ask("f", read) != std::to_string(hz) + "\n") {
            if (radiosim::RadioSim::now() - sent > 5) {
                fail("f never read the frequency set");
            }
        }
        untilRead.add(radiosim::RadioSim::now() - sent);
        toWire.add(arrival(rig.sim, cat::FrequencyCommand(cat::Vfo::A, hz)) - sent);
        const auto timed = [&client](Series& series, const std::string& line, int lines) {
            double at = 0;
            client.ask(line, at, lines);
            series.add(radiosim::RadioSim::now() - at);
        };
        timed(f, "f", 1);
        timed(fB, "f VFOB", 1);  // VFO B's window is closed: one FB; once its last read is a second old
        timed(m, "m", 2);
        timed(s, "s", 2);
        timed(v, "v", 1);
        timed(setMode, round % 2 == 0 ? "M LSB 0" : "M USB 0", 1);
        ProgramRig::runEvents(300);  // the next round starts at another point of the poll's cycle
    }
    std::printf("A client's commands, %d rounds at 4800 baud, the poll timer running, only the main window open:\n",
                rounds);
    std::printf("  %-36s %9s %9s %9s %9s\n", "", "median ms", "max ms", "med/goal", "max/goal");
    report("F to its RPRT 0 (goal 120 ms)", toAnswer, kSetGoal);
    report("F until f reads it (goal 120 ms)", untilRead, kSetGoal);
    report("F to the command on the wire (poll)", toWire, kPollInterval);
    report("f after the F (goal 5 ms)", f, kFreshGoal);
    report("f VFOB (goal 5 ms fresh)", fB, kFreshGoal);
    report("m (goal 5 ms)", m, kFreshGoal);
    report("s (goal 5 ms)", s, kFreshGoal);
    report("v (goal 5 ms)", v, kFreshGoal);
    report("M to its RPRT 0 (goal 120 ms)", setMode, kSetGoal);

    std::printf("The serial line, both ways, over %.0f s each (goal %.0f bytes/s polled):\n", seconds, kBytesGoal);
    std::printf("  %-36s %9s %9s %9s\n", "", "bytes/s", "IF;/s", "of goal");
    lineUse(rig, nullptr, seconds, "no client (the poll alone)");
    lineUse(rig, &client, seconds, "one client asking f every 100 ms");
    return 0;
}
