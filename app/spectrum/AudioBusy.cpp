// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioBusy.h"

#include <algorithm>

// Passes the sound device from one user to the next through holder_ and a first-come queue:
// AcquireAudio grants at once or queues, and ReleaseAudio grants the next waiter whose context
// still lives.
void AudioBusy::AcquireAudio(AudioUse use, QObject* context, std::function<void()> granted) {
    if (holder_) {
        waiting_.push_back({use, context, std::move(granted)});
        return;
    }
    holder_ = use;
    granted();
}

bool AudioBusy::hasWaiting() const {
    return std::any_of(waiting_.begin(), waiting_.end(), [](const Waiter& waiter) { return !waiter.context.isNull(); });
}

bool AudioBusy::heldOrAwaitedBy(AudioUse use) const {
    return holder_ == use || std::any_of(waiting_.begin(), waiting_.end(), [use](const Waiter& waiter) {
               return waiter.use == use && !waiter.context.isNull();
           });
}

void AudioBusy::ReleaseAudio() {
    holder_.reset();
    while (!waiting_.empty()) {
        Waiter next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next.context) {
            // Set before granted() runs, so a request made inside it queues instead of taking the
            // device too.
            holder_ = next.use;
            next.granted();
            return;
        }
    }
}
