// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioSim.h"

namespace radiosim {

// Carries out one line of the front-panel language on `radio` and returns the reply: the text asked for,
// "ok" for a change, or a one-line message starting with "error:" (the line then changes nothing).
std::string FrontPanel(RadioSim& radio, std::string_view line);

}  // namespace radiosim
