// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioSim.h"

#include <string>
#include <vector>

// The simulated radio as the tests use it.

// The radio's log once it has taken in `characters` characters since it was last cleared: the program
// writes whole commands, and set commands have no answer a test could wait for.
std::vector<std::string> SettledLog(const radiosim::RadioSim& sim, std::size_t characters);

// A fault that changes the next answer to commands starting with `match`, once.
radiosim::Fault NextAnswer(radiosim::FaultKind kind, const std::string& match, int amount = 0,
                           const std::string& text = {});

// A fault that changes every answer to commands starting with `match`.
radiosim::Fault EveryAnswer(radiosim::FaultKind kind, const std::string& match, int amount = 0,
                            const std::string& text = {});
