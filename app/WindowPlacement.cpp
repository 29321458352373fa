// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <QRegion>

#include <algorithm>
#include <cstdlib>

namespace {

// Far beyond any desktop, and small enough that a frame's edges never overflow.
constexpr int kFarthest = 1 << 20;

// The product is widened to 64 bits because two sides near kFarthest multiply to about 2^40, which
// an int cannot hold.
qint64 overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64{common.width()} * common.height();
}

// The gap between two rectangles, squared; 0 when they touch or overlap.
qint64 gap(const QRect& a, const QRect& b) {
    // right() is the last column inside a rectangle, so a screen covering columns 0 to 1919 and a
    // frame starting at 2000 give dx 81. An axis on which the two overlap adds 0. The root is not
    // taken because the result is only compared.
    const qint64 dx = std::max({qint64{b.left()} - a.right(), qint64{a.left()} - b.right(), qint64{0}});
    const qint64 dy = std::max({qint64{b.top()} - a.bottom(), qint64{a.top()} - b.bottom(), qint64{0}});
    return dx * dx + dy * dy;
}

bool whollyOn(const std::vector<QRect>& screens, const QRect& frame) {
    // Subtracting the screens one by one lets a frame that spans two of them count as covered,
    // though neither contains it alone. An empty frame leaves nothing outside and so passes.
    QRegion outside(frame);
    for (const QRect& screen : screens) {
        outside -= screen;
    }
    return outside.isEmpty();
}

// The screen holding most of the frame, else the nearest; the first of equals.
const QRect& bestScreen(const std::vector<QRect>& screens, const QRect& frame) {
    // The list must not be empty, since the iterator is dereferenced; KeepOnScreen returns early
    // in that case. The result refers into the caller's vector.
    const auto most = std::max_element(
        screens.begin(), screens.end(),
        [&frame](const QRect& a, const QRect& b) { return overlap(a, frame) < overlap(b, frame); });
    if (overlap(*most, frame) > 0) {
        return *most;
    }
    return *std::min_element(screens.begin(), screens.end(), [&frame](const QRect& a, const QRect& b) {
        return gap(a, frame) < gap(b, frame);
    });
}

// The start of a span of `length` moved within [low, low + room), its start at `low` when it is too long.
int within(int start, int length, int low, int room) {
    // With low 0 and room 1920, a span of 400 starting at 1700 moves to 1520. A span of 2500 gives
    // -580, which the outer max raises to 0.
    return std::max(low, std::min(start, low + room - length));
}

bool inRange(int coordinate) {
    return std::abs(coordinate) <= kFarthest;
}

}  // namespace

QPoint KeepOnScreen(const std::vector<QRect>& screens, const QRect& frame) {
    if (screens.empty() || whollyOn(screens, frame)) {
        return frame.topLeft();
    }
    const QRect& screen = bestScreen(screens, frame);
    return {within(frame.x(), frame.width(), screen.x(), screen.width()),
            within(frame.y(), frame.height(), screen.y(), screen.height())};
}

QPoint FirstPlace(const std::vector<QRect>& screens, const QRect& mainFrame, int room, const QRect& wanted) {
    // With room 100 and a main frame 130 high, the window moves down 30; a lower main frame moves
    // nothing. A null mainFrame has height 0 and intersects nothing, so the first test below
    // returns.
    const QRect moved = wanted.translated(0, std::max(0, mainFrame.height() - room));
    const QPoint kept = KeepOnScreen(screens, moved);
    const QSize size = wanted.size();
    if (!QRect(kept, size).intersects(mainFrame)) {
        return kept;
    }
    const QPoint beside[] = {
        {moved.x(), mainFrame.bottom() + 1},
        {mainFrame.right() + 1, moved.y()},
        {mainFrame.left() - size.width(), moved.y()},
        {moved.x(), mainFrame.top() - size.height()},
    };
    // Keeping a candidate on a screen can push it back over the main window, so the corrected
    // place is tested, not the candidate.
    for (const QPoint& candidate : beside) {
        const QPoint place = KeepOnScreen(screens, QRect(candidate, size));
        if (!QRect(place, size).intersects(mainFrame)) {
            return place;
        }
    }
    return kept;
}

std::optional<QPoint> ReadSavedPosition(const QVariant& value) {
    // The type is checked first because toPoint() turns an unsuitable value into (0, 0), which
    // would pass for a real position.
    if (value.typeId() != QMetaType::QPoint) {
        return std::nullopt;
    }
    const QPoint position = value.toPoint();
    if (!inRange(position.x()) || !inRange(position.y())) {
        return std::nullopt;
    }
    return position;
}

std::optional<QSize> ReadSavedSize(const QVariant& value) {
    if (value.typeId() != QMetaType::QSize) {
        return std::nullopt;
    }
    const QSize size = value.toSize();
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kFarthest || size.height() > kFarthest) {
        return std::nullopt;
    }
    return size;
}
