#pragma once

#include "VfoWindow.h"

// The "VFOB" window: VFO B's frequency.
class VfoBWindow : public VfoWindow {
public:
    explicit VfoBWindow(Program& program);
};
