// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class PulseConnection;

// A remote client's microphone into the sound server's default sink (the radio's audio input): Opus
// packets decoded and played on a worker thread of its own while it is open. The server starts playing
// once a few packets are in, and waits for as many again after running dry, so packets that come
// unevenly play evenly; what comes faster than it plays is dropped from the oldest. Closing drops what
// has not played. Nothing here waits on the server: its faults are told once on the thread the player
// was made on, and the player tries again while it is open.
class MicrophonePlayer : public QObject {
public:
    explicit MicrophonePlayer(std::function<void(const QString& text)> told);
    ~MicrophonePlayer() override;
    MicrophonePlayer(const MicrophonePlayer&) = delete;
    MicrophonePlayer& operator=(const MicrophonePlayer&) = delete;

    void open();
    void close();
    bool isOpen() const;
    // One packet to play; dropped while closed.
    void take(const QByteArray& packet);

private:
    void run();
    void playWhileOpen();
    void wake();
    bool openOrQuitting() const { return open_ || quit_; }
    bool closedOrQuitting() const { return !open_ || quit_; }

    std::function<void(const QString& text)> told_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool quit_ = false;
    std::deque<QByteArray> packets_;
    PulseConnection* pulse_ = nullptr;  // the worker's while it plays, for take() and close() to wake it
    std::thread worker_;
};
