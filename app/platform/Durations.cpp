// SPDX-License-Identifier: GPL-3.0-or-later
#include "Durations.h"

#include <mutex>

namespace {

// Keeps one set of durations behind a mutex and hands out copies, so no thread reads a
// half-written set.
std::mutex durationsMutex;
Durations durationsInForce;

}  // namespace

Durations CurrentDurations() {
    const std::lock_guard lock(durationsMutex);
    return durationsInForce;
}

void SetDurations(const Durations& durations) {
    const std::lock_guard lock(durationsMutex);
    durationsInForce = durations;
}
