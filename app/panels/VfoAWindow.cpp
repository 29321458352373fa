// SPDX-License-Identifier: GPL-3.0-or-later
#include "VfoAWindow.h"

namespace {

// Both flags are true: a drag shows its frequency while moving, and a bar move sets freq_ at once.
const VfoWindow::Design kVfoA = {
    cat::Vfo::A,
    request::Panel::VfoA,
    "VFOA",
    "VFO A",
    {492, 1140, 3216, 1152},
    {720, 0, 1695, 255},
    {120, 840, 1212, 252},
    {2160, 840, 972, 252},
    true,
    true,
};

}  // namespace

VfoAWindow::VfoAWindow(Program& program) : VfoWindow(program, kVfoA) {}
