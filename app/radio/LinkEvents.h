// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioReading.h"

// What the link tells the rest of the program: every reading, as a value, on whatever thread the link
// runs. Nothing here reaches a widget.
class LinkEvents {
public:
    virtual ~LinkEvents() = default;

    virtual void reading(const ReadingValue& value) = 0;
};
