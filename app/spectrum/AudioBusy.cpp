// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioBusy.h"

#include <algorithm>

void AudioBusy::AcquireAudio(QObject* context, std::function<void()> granted) {
    if (set_) {
        waiting_.push_back({context, std::move(granted)});
        return;
    }
    set_ = true;
    granted();
}

bool AudioBusy::hasWaiting() const {
    return std::any_of(waiting_.begin(), waiting_.end(), [](const Waiter& waiter) { return !waiter.context.isNull(); });
}

void AudioBusy::ReleaseAudio() {
    set_ = false;
    while (!waiting_.empty()) {
        Waiter next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next.context) {
            set_ = true;
            next.granted();
            return;
        }
    }
}
