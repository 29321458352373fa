// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CpuTime.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// Runs events until `done` holds or `seconds` pass.
inline void RunFor(double seconds, const std::function<bool()>& done = {}) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < seconds * 1000 && !(done && done())) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The process's CPU while events run for `seconds`, as a share of one core.
inline double CpuShare(double seconds) {
    const double cpu = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds);
    return (CpuSeconds() - cpu) / (wall.elapsed() / 1000.0);
}

// Tones with a second of silence before each, each timed from its start to the first sign of it the
// bench sees (`heard()`, called by the bench's own observer), at most two seconds; a tone never seen
// adds no time. `play()` starts a tone, which sounds while what it returns lives.
class ToneRounds {
public:
    void heard() {
        if (waiting_) {
            ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
                              .count());
            waiting_ = false;
        }
    }

    template <typename Play>
    std::vector<double> run(int tones, const Play& play) {
        for (int tone = 0; tone < tones; ++tone) {
            RunFor(1);
            started_ = std::chrono::steady_clock::now();
            waiting_ = true;
            const auto player = play();
            RunFor(2, [this] { return !waiting_; });
            waiting_ = false;
        }
        return ms_;
    }

private:
    std::chrono::steady_clock::time_point started_;
    bool waiting_ = false;
    std::vector<double> ms_;
};
