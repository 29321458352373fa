// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// The program's long waits, in one place. Each rule reads its duration from CurrentDurations() when it
// starts a wait, so a test can shorten one (tests/support/DurationsForTest.h) and see a ten-second rule
// work in a fraction of a second. The values here are the program's own; only tests change them.
struct Durations {
    using Ms = std::chrono::milliseconds;

    // WaitReply's time-out: the clock at the call brought to the nearest whole step, plus one step, so
    // 0.5 to 1.5 steps after the call.
    Ms replyStep{1000};
    // A lost line is tried again this often.
    Ms reconnectInterval{2000};
    // The longest recording.
    Ms recordLimit{10000};
    // IDTimer's tick, the unit of the station ID's interval.
    Ms idTick{60000};
    // A sharing client that keys DTR and then sends nothing this long is unkeyed.
    Ms pttSilence{10000};
    // A remote client holding PTT that sends nothing this long is unkeyed (the page pings twice a
    // second while it holds it).
    Ms remoteSilence{2000};
    // The longest a remote client holds PTT unless the operator set another in the remote station.
    Ms transmitTimeout{180000};
    // A playback, recording or capture that runs this long past its own length has stalled.
    Ms soundGrace{2000};
    // A remote station's browser has this long to send its request, and again to take the answer.
    Ms webRequestLimit{10000};

    bool operator==(const Durations&) const = default;
};

// The durations in force. Thread-safe: the link's thread and the sound workers read them too.
Durations CurrentDurations();
// Puts `durations` in force, before the program that uses them is built; for tests.
void SetDurations(const Durations& durations);
