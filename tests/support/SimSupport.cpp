// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimSupport.h"

namespace {

// Supports tests in waiting for the radio's log to settle and in describing faults for its
// answers. Progress is measured in characters summed over the logged commands.
std::size_t receivedCharacters(const radiosim::RadioSim& sim) {
    std::size_t count = 0;
    for (const std::string& command : sim.commands()) {
        count += command.size();
    }
    return count;
}

}  // namespace

std::vector<std::string> SettledLog(const radiosim::RadioSim& sim, std::size_t characters) {
    // Gives up after 500 short waits and returns whatever has arrived, so a shortfall shows only
    // in the caller's comparison.
    for (int i = 0; i < 500 && receivedCharacters(sim) < characters; ++i) {
        sim.waitForCommands(sim.commands().size() + 1, 0.01);
    }
    return sim.commands();
}

radiosim::Fault NextAnswer(radiosim::FaultKind kind, const std::string& match, int amount,
                           const std::string& text) {
    radiosim::Fault fault;
    fault.kind = kind;
    fault.match = match;
    fault.count = 1;
    fault.amount = amount;
    fault.text = text;
    return fault;
}

radiosim::Fault EveryAnswer(radiosim::FaultKind kind, const std::string& match, int amount,
                            const std::string& text) {
    radiosim::Fault fault = NextAnswer(kind, match, amount, text);
    // Replaces the single use that NextAnswer() set.
    fault.count = -1;
    return fault;
}
