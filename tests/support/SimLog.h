#pragma once

#include "RadioSim.h"

#include <string>
#include <vector>

// The radio's log once it has taken in `characters` characters since it was last cleared: the program
// writes whole commands, and set commands have no answer a test could wait for.
std::vector<std::string> SettledLog(const radiosim::RadioSim& sim, std::size_t characters);
