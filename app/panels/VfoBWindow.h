// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VfoWindow.h"

// The "VFOB" window: VFO B's frequency.
class VfoBWindow : public VfoWindow {
public:
    explicit VfoBWindow(Program& program);
};
