// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CpuTime.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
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
