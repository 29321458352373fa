// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RemoteFrames.h"
#include "StationMedia.h"
#include "spectrum/ScopeRadio.h"
#include "spectrum/ScopeSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class MediaCapture;
class MicrophonePlayer;
class QSettings;
class RemoteStation;
class WaveIn;

// What the remote station's media is built from: the band scope's radio, the sound input, and the
// settings file whose [scope] group holds the Band Scope's settings.
struct RemoteMediaParts {
    std::unique_ptr<ScopeRadio> radio;
    WaveIn& waveIn;
    QSettings& settings;
};

// What the media tells, on the interface thread.
struct RemoteMediaEvents {
    // A binary frame for the clients that want its kind.
    std::function<void(const QByteArray& frame, MediaKind kind)> frame;
    // Words for the clients: a fault of the sound server (told once until it mends) and its mending, and
    // a scope click's retune that the radio refused after all.
    std::function<void(const QString& text)> told;
    // scopeText() has changed: the radio moved, or the rows' layout did.
    std::function<void()> scopeChanged;
};

// The remote station's audio and band scope, and the microphone of the client that transmits.
//
// While started it records 48 kHz mono from the sound input on a worker thread, on a record stream of its
// own: the sound server hands its source to every recorder, so it takes no part in the program's
// AudioBusy, which stays for the program's own users, and the remote audio never holds up the Band
// Scope, the recorder or a voice message. It encodes 20 ms Opus packets into audio frames and runs the
// band scope's analyser (with the Band Scope's settings) over the same samples into about 10 rows a
// second from 0 to about 6 kHz. A click on those rows tunes as a click on the Band Scope does. Between
// keyed() and unkeyed() a client's microphone packets play into the default sink, the radio's audio
// input, through a small jitter buffer on a worker of their own. Nothing here waits on the sound server.
class RemoteMedia : public QObject, public StationMedia {
public:
    explicit RemoteMedia(RemoteMediaParts parts);
    ~RemoteMedia() override;
    RemoteMedia(const RemoteMedia&) = delete;
    RemoteMedia& operator=(const RemoteMedia&) = delete;

    void setEvents(RemoteMediaEvents events) { events_ = std::move(events); }
    // Serves `station`: its clients' wishes start and stop the media, the frames go to the clients that
    // want them, the scope message follows the radio, and the microphone is open while one of its
    // clients holds PTT. `told` hears the words for the clients. The station must outlive the media,
    // and be given no media (setMedia(nullptr)) before they go.
    void serve(RemoteStation& station, std::function<void(const QString& text)> told);

    // Starts recording with the Band Scope's analysis settings as they stand; again after stop(), which
    // does not wait for the recording's worker: frames stop at once, the worker ends beside.
    void start();
    void stop();
    bool started() const { return capture_ != nullptr; }
    // Records while either is wanted.
    void want(bool audio, bool scope) override;

    // The `scope` message: the audio the rows cover (bins evenly from low to high, each bin's centre),
    // where it lies on the dial (dial = receive + sense x (audio - reference); the reference is the pitch
    // in CW and FSK, 0 otherwise), the passband on the dial, and the pitch in the audio (none where a
    // click tunes nothing).
    QByteArray scopeText() const override;

    // Tunes the signal at `audio` Hz to the pitch, as the Band Scope's click does. Empty once the retune
    // is on its way, or why nothing was sent; a retune the radio then refuses (out of its range from
    // where the VFO really was, or no answer) is told.
    QString scopeClick(double audio) override;

    // The microphone opens into the radio's audio input, and closes, dropping what it has not played.
    void keyed();
    void unkeyed();
    bool isKeyed() const;
    // A client's Opus packet, played while keyed; a packet that does not decode plays nothing.
    void microphone(const QByteArray& packet, int samples) override;

    // The bins of a row and their spacing in Hz, for the analysis settings of the last start.
    int rowBins() const { return rowBins_; }
    double rowBinHz() const { return binHz_ * group_; }

private:
    void tell(const QString& text);
    ScopeSettings scopeSettings() const;
    void layOutRows(const ScopeDspSettings& dsp);

    std::unique_ptr<ScopeRadio> radio_;
    WaveIn& waveIn_;
    QSettings& settings_;
    RemoteMediaEvents events_;
    std::unique_ptr<MediaCapture> capture_;
    std::vector<std::unique_ptr<MediaCapture>> ending_;  // stopped, their workers finishing
    std::unique_ptr<MicrophonePlayer> player_;
    std::vector<double> power_;  // the analyser's averaged power at the last row, for clicks
    WindowShape window_ = WindowShape::Hann;
    double binHz_ = 0;
    int group_ = 1;    // the analyser's bins in one of a row's
    int rowBins_ = 0;
    QTimer readFilters_;  // the passband follows the radio's front panel
};
