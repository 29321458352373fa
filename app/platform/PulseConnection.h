// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <chrono>
#include <functional>
#include <memory>

// A connection to the PulseAudio server (the one PULSE_SERVER names, or the user's own; never spawned)
// on a main loop of its own, which runs only inside this object's calls, on the calling thread. Every
// wait ends by a deadline, so a silent server cannot hold its caller, and is noted (InterfaceWaits.h).
class PulseConnection {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    explicit PulseConnection(const char* clientName);
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Connects and waits until the context is ready; 0 or a PA_ERR_ code.
    int connect(Deadline deadline);
    // Runs the loop until `done` holds; 0, the connection's or `stream`'s error, or PA_ERR_TIMEOUT.
    int runUntil(const std::function<bool()>& done, Deadline deadline, pa_stream* stream = nullptr);
    // Runs whatever is due now, without waiting.
    void runPending();
    // Ends a wait of runUntil early, so that it looks at its condition again. Callable from any thread.
    void wakeUp();

    pa_context* context() const { return context_.get(); }
    // The context's error code, never 0 once it failed.
    int error() const;

private:
    struct MainloopFree {
        void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
    };
    struct ContextFree {
        void operator()(pa_context* context) const {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
    };

    std::unique_ptr<pa_mainloop, MainloopFree> loop_;
    std::unique_ptr<pa_context, ContextFree> context_;
};
