// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// A timer on the interface thread that should tick every kIntervalMs; remembers how late the latest
// tick came at most: the longest stall of the thread.
class Watchdog {
public:
    static constexpr int kIntervalMs = 5;

    Watchdog() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double ms = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            worst_ = std::max(worst_, ms - kIntervalMs);
            clock_.restart();
        });
    }
    void start() {
        worst_ = 0;
        clock_.start();
        timer_.start(kIntervalMs);
    }
    // The stall up to now counts too: a scenario may block the thread until its very end.
    double stop() {
        timer_.stop();
        return std::max(worst_, static_cast<double>(clock_.nsecsElapsed()) / 1e6 - kIntervalMs);
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double worst_ = 0;
};
