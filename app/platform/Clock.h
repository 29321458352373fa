// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

// The program's one clock for time-dependent logic (reply time-outs, the status-poll interval, delay
// calibration): monotonic seconds that never jump back, not the time of day. Tests shift or freeze it.
// The link's thread reads it while tests move it from theirs, so every member is thread-safe.
class Clock {
public:
    double seconds() const;

    // Moves the clock forward (a frozen clock too).
    void advance(double seconds);
    // Stops the clock where it stands until thaw(); only advance() moves it meanwhile.
    void freeze();
    void thaw();

private:
    double secondsLocked() const;

    mutable std::mutex mutex_;
    double offset_ = 0.0;
    double frozenAt_ = 0.0;
    bool frozen_ = false;
};
