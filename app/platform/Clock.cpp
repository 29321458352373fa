// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clock.h"

#include <chrono>

namespace {

// Time here is the steady clock plus an offset, or a stored reading while frozen, and the public
// methods take the mutex before they touch that state, which secondsLocked() relies on.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double Clock::seconds() const {
    const std::lock_guard lock(mutex_);
    return secondsLocked();
}

double Clock::secondsLocked() const {
    return frozen_ ? frozenAt_ : steadySeconds() + offset_;
}

void Clock::advance(double seconds) {
    const std::lock_guard lock(mutex_);
    offset_ += seconds;
    frozenAt_ += seconds;
}

void Clock::freeze() {
    const std::lock_guard lock(mutex_);
    frozenAt_ = secondsLocked();
    frozen_ = true;
}

void Clock::thaw() {
    const std::lock_guard lock(mutex_);
    // Makes time go on from the frozen reading: frozen at 50 with the steady clock now at 80, the
    // offset becomes -30.
    offset_ = frozenAt_ - steadySeconds();
    frozen_ = false;
}
