// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The remote station's audio and band scope as the station uses them: started while a client wants
// them, a scope click from the client with control, the microphone of the client keyed. The media hand
// their frames to RemoteStation::sendFrame, from any thread.
class StationMedia {
public:
    enum class Kind { Audio, Scope };

    virtual ~StationMedia() = default;

    // What the clients want now, all of them together: each runs while at least one wants it.
    virtual void want(bool audio, bool scope) = 0;
    // The "scope" message: the span each row covers and where it sits on the dial.
    virtual QByteArray scopeText() const = 0;
    // Tunes the signal heard at `audio` Hz to the pitch, as the Band Scope's click does; its outcome in
    // words for the client, empty when it tuned.
    virtual QString scopeClick(double audio) = 0;
    // One Opus packet of the keyed client's microphone, for the radio's audio input.
    virtual void microphone(const QByteArray& packet, int samples) = 0;
};
