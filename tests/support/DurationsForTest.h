// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Durations.h"

// A reply time-out 125 to 375 ms after the call, for the tests that wait for time-outs: far beyond what
// the simulated radio takes to answer, on a loaded machine too.
inline constexpr std::chrono::milliseconds kShortReplyStep{250};

// Puts `durations` in force while it lives: a test names the rule it shortens, the others keep the
// program's own values (`DurationsForTest shorter({.recordLimit = 1s});`). Make it before the program
// it times; the program's own durations come back when it goes.
class DurationsForTest {
public:
    explicit DurationsForTest(const Durations& durations) : saved_(CurrentDurations()) {
        SetDurations(durations);
    }
    ~DurationsForTest() { SetDurations(saved_); }
    DurationsForTest(const DurationsForTest&) = delete;
    DurationsForTest& operator=(const DurationsForTest&) = delete;

private:
    Durations saved_;
};
