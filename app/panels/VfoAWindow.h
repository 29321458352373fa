// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VfoWindow.h"

// The "VFO A" window: VFO A's frequency.
class VfoAWindow : public VfoWindow {
public:
    explicit VfoAWindow(Program& program);
};
