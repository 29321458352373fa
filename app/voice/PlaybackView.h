// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the voice keyer shows the message it has in hand (the Voice Message window, made when it is
// first shown), so the keyer reaches no window.
class PlaybackView {
public:
    virtual ~PlaybackView() = default;

    virtual void showWaiting(const QString& name) = 0;
    virtual void showStarting(const QString& name) = 0;
    virtual void showPlaying(const QString& name, double seconds) = 0;
    // A word for the operator in the view while it is shown; false when it is not.
    virtual bool showNote(const QString& text) = 0;
    // The message has ended: the view goes.
    virtual void close() = 0;
};
