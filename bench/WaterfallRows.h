// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spectrum/Spec3DWindow.h"
#include "spectrum/WaterfallPicture.h"

#include <QTimer>

// The rows the 3-D display paints, counted by looking at the row it paints next every 20 ms. With Loop
// ticked the row comes back to the top after a full picture of 128 rows, kDotWidth lines each.
class WaterfallRows {
public:
    explicit WaterfallRows(const Spec3DWindow& window) : window_(window) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    }

    void start() {
        previous_ = window_.row();
        timer_.start(20);
    }
    void stop() { timer_.stop(); }
    long counted() const { return rows_; }

private:
    static constexpr int kScreenRows = 128;

    void look() {
        const int row = window_.row();
        rows_ += row >= previous_
                     ? (row - previous_) / kDotWidth
                     : (kScreenRows * kDotWidth + 1 - previous_) / kDotWidth + (row - 1) / kDotWidth;
        previous_ = row;
    }

    const Spec3DWindow& window_;
    QTimer timer_;
    int previous_ = 1;
    long rows_ = 0;
};
