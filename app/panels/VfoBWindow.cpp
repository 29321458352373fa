// SPDX-License-Identifier: GPL-3.0-or-later
#include "VfoBWindow.h"

namespace {

// The box follows the bar only when its value changes, and a bar move leaves the VFO's frequency to the
// radio's read-back.
const VfoWindow::Design kVfoB = {
    cat::Vfo::B,
    request::Panel::VfoB,
    "VFOB",
    "VFOB",
    {492, 2664, 3216, 1140},
    {600, 0, 1695, 375},
    {120, 840, 1335, 255},
    {2220, 840, 915, 255},
    false,
    false,
};

}  // namespace

VfoBWindow::VfoBWindow(Program& program) : VfoWindow(program, kVfoB) {}
