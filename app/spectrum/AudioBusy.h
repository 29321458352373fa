// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <optional>

// Who holds the sound device, or waits for it.
enum class AudioUse { Capture, Playback, Recording };

// The one flag that keeps capture, playback and recording off the sound device at the same time.
// Whoever wants the device asks with AcquireAudio and is called back once it has the flag; window
// events run meanwhile, as they always do, and nobody spins.
class AudioBusy {
public:
    bool isSet() const { return holder_.has_value(); }
    // Whether somebody waits for the flag.
    bool hasWaiting() const;
    // Whether `use` holds the flag or waits for it.
    bool heldOrAwaitedBy(AudioUse use) const;

    // Sets the flag for `use` and runs `granted`: at once when it is clear, otherwise when the holder
    // releases it, in the order asked. A `context` destroyed while waiting gives up its turn.
    void AcquireAudio(AudioUse use, QObject* context, std::function<void()> granted);
    // Clears the flag, and hands it to the next one waiting.
    void ReleaseAudio();

private:
    struct Waiter {
        AudioUse use;
        QPointer<QObject> context;
        std::function<void()> granted;
    };

    std::optional<AudioUse> holder_;
    std::deque<Waiter> waiting_;
};
