// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseConnection.h"

#include "InterfaceWaits.h"

#include <pulse/def.h>
#include <pulse/error.h>

#include <algorithm>
#include <cstdint>
#include <limits>

// Runs a PulseAudio context by hand on the calling thread: connect() starts the connection and
// runUntil() turns the loop until a condition holds, the context or stream fails, or the deadline
// passes. loop_ is declared before context_, so the context can be made from the loop's API and is
// released before it.
PulseConnection::PulseConnection(const char* clientName)
    : loop_(pa_mainloop_new()), context_(pa_context_new(pa_mainloop_get_api(loop_.get()), clientName)) {}

int PulseConnection::error() const {
    const int code = pa_context_errno(context_.get());
    // Callers read 0 as success, so a context that ended without an error code is reported as
    // terminated.
    return code != 0 ? code : PA_ERR_CONNECTIONTERMINATED;
}

int PulseConnection::connect(Deadline deadline) {
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return error();
    }
    return runUntil([this] { return pa_context_get_state(context_.get()) == PA_CONTEXT_READY; }, deadline);
}

int PulseConnection::runUntil(const std::function<bool()>& done, Deadline deadline, pa_stream* stream) {
    NoteDeviceWait(DeviceWait::Sound);
    for (;;) {
        // The condition is tested first, so one that already holds gives 0 even after the
        // deadline.
        if (done()) {
            return 0;
        }
        const pa_context_state_t state = pa_context_get_state(context_.get());
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED ||
            (stream != nullptr && pa_stream_get_state(stream) == PA_STREAM_FAILED)) {
            return error();
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return PA_ERR_TIMEOUT;
        }
        // The loop takes its timeout as an int of microseconds, about 35 minutes at most; a longer
        // wait is cut to that and the loop goes round again.
        const auto timeout =
            static_cast<int>(std::min<std::int64_t>(left.count(), std::numeric_limits<int>::max()));
        if (pa_mainloop_prepare(loop_.get(), timeout) < 0 || pa_mainloop_poll(loop_.get()) < 0 ||
            pa_mainloop_dispatch(loop_.get()) < 0) {
            return PA_ERR_INTERNAL;
        }
    }
}

void PulseConnection::runPending() {
    // Each turn dispatches what is ready; the loop ends when a turn finds nothing (0) or fails
    // (negative).
    while (pa_mainloop_iterate(loop_.get(), 0, nullptr) > 0) {
    }
}

void PulseConnection::wakeUp() {
    pa_mainloop_wakeup(loop_.get());
}
