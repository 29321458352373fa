// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioLink.h"

// The radio link held by one exchange sequence outside the service pass. It is given back when
// released or, at the latest, when the holder goes.
class HeldLink {
public:
    explicit HeldLink(RadioLink& link) : link_(link) { link_.AcquireLink(); }
    ~HeldLink() { release(); }
    HeldLink(const HeldLink&) = delete;
    HeldLink& operator=(const HeldLink&) = delete;

    void release() {
        if (held_) {
            held_ = false;
            link_.ReleaseLink();
        }
    }

private:
    RadioLink& link_;
    bool held_ = true;
};

// Runs a handler's exchange with the radio while holding the link. A failure inside ends the handler
// silently (a failed line is reported once); the link is free again on every path.
template <typename Steps>
void ExchangeWithRadio(RadioLink& link, Steps&& steps) {
    HeldLink held(link);
    link.RunGuarded([&] { steps(held); });
}
