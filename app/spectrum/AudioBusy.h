// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

// The one flag that keeps capture, playback and recording off the sound device at the same time.
// Whoever wants the device asks with AcquireAudio and is called back once it has the flag; window
// events run meanwhile, as they always do, and nobody spins.
class AudioBusy {
public:
    bool isSet() const { return set_; }
    // Whether somebody waits for the flag.
    bool hasWaiting() const;

    // Sets the flag and runs `granted`: at once when it is clear, otherwise when the holder releases
    // it, in the order asked. A `context` destroyed while waiting gives up its turn.
    void AcquireAudio(QObject* context, std::function<void()> granted);
    // Clears the flag, and hands it to the next one waiting.
    void ReleaseAudio();

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void()> granted;
    };

    bool set_ = false;
    std::deque<Waiter> waiting_;
};
