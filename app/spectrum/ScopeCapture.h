// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

class AudioBusy;
class WaveIn;

// The band scope's sound: one unbroken recording from the sound input, 16-bit mono at a rate of its own,
// read on a worker thread and handed to the interface thread in chunks of about 20 ms, scaled to full
// scale +/-1. It holds the sound device (AudioBusy) while it records and lends it to whoever asks
// between two chunks (a voice message, the recorder), taking it back when they are done. A sound input
// that fails or falls silent is told once and tried again until it answers.
class ScopeCapture : public QObject {
public:
    struct Events {
        std::function<void(std::span<const float> samples)> samples;
        // The recording stopped for a while: the device is lent, or the sound input has a problem.
        std::function<void()> lent;
        std::function<void(const QString& problem)> failed;
        // Audio comes again after either.
        std::function<void()> resumed;
    };

    ScopeCapture(WaveIn& waveIn, AudioBusy& busy);
    // Waits for the chunk in hand: half a second at most, when the sound server stalls.
    ~ScopeCapture() override;
    ScopeCapture(const ScopeCapture&) = delete;
    ScopeCapture& operator=(const ScopeCapture&) = delete;

    // Asks for the device and records at `rate` once it has it (at 44100 Hz where the input refuses
    // `rate`); a recording at another rate starts again at this one.
    void start(int rate, Events events);
    // Ends the recording and gives up the device once the chunk in hand is in; nothing more is told.
    void stop();
    // The rate of the recording; 0 before the first chunk.
    int rate() const { return rate_; }
    bool holdsDevice() const { return state_ == State::Recording || state_ == State::Ending; }

private:
    enum class State { Idle, Waiting, Recording, Ending };
    struct Session;

    void granted();
    void launch();
    void arrived(const Session* session, const std::vector<float>& samples, int rate);
    void failed(const Session* session, const QString& problem);
    void ended(const Session* session);
    void lendIfAsked();

    WaveIn& waveIn_;
    AudioBusy& busy_;
    Events events_;
    int wantedRate_ = 48000;
    int rate_ = 0;
    State state_ = State::Idle;
    bool lending_ = false;      // the worker ends so the device can be lent
    bool stopping_ = false;     // the worker ends for good
    bool interrupted_ = false;  // lent or failed, and not yet resumed
    std::shared_ptr<Session> session_;
    std::thread worker_;
    QTimer askedForDevice_;  // looks for someone waiting while no chunk comes
};
