// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spectrum/ScopeDsp.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class WaveIn;

// How the band scope's bins become a remote scope row: `group` bins side by side make one of the row's
// `bins`, its level their strongest.
struct RowLayout {
    ScopeDspSettings dsp;
    int group = 1;
    int bins = 0;
};

// The remote station's recording: 48 kHz mono from the sound input on a worker thread, from the moment it
// is made until it goes, as audio frames of 20 ms Opus packets and scope rows about ten times a second.
// A sound input that fails or falls silent is told once, and tried again every sound grace until it
// answers. What it makes arrives on the thread it was made on.
class MediaCapture : public QObject {
public:
    struct Events {
        std::function<void(const QByteArray& frame)> audio;
        // A scope frame, with the analyser's averaged power at that moment.
        std::function<void(const QByteArray& frame, const std::vector<double>& power)> row;
        std::function<void(const QString& text)> told;
    };

    MediaCapture(WaveIn& waveIn, const RowLayout& layout, Events events);
    // Waits for the chunk in hand: half a second at most, when the sound server stalls, or for the
    // server's answer to an open. finish() first does not wait.
    ~MediaCapture() override;
    // Ends the recording without waiting: nothing more is told, and `ended` runs once the worker is done,
    // when the capture can go at once.
    void finish(std::function<void()> ended);
    MediaCapture(const MediaCapture&) = delete;
    MediaCapture& operator=(const MediaCapture&) = delete;

private:
    void record(const RowLayout& layout);
    void post(std::function<void()> report);

    WaveIn& waveIn_;
    Events events_;
    std::function<void()> ended_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};
