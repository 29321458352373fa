// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeSpectrumView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBackground(14, 18, 24);
const QColor kTraceColour(120, 230, 160);
const QColor kPeakColour(240, 200, 90, 170);
const QColor kLevelGrid(255, 255, 255, 30);
const QColor kLevelLabel(170, 170, 170);

}  // namespace

ScopeSpectrumView::ScopeSpectrumView(const ScopeScene& scene, ScopeGestures& gestures, QWidget* parent)
    : ScopeView(scene, gestures, parent) {
    setObjectName(QStringLiteral("Spectrum"));
    setMinimumHeight(80);
}

void ScopeSpectrumView::setTraces(std::span<const float> average, std::span<const float> peak) {
    average_ = average;
    peak_ = peak;
}

// Bins are centred on their frequencies; a pixel narrower than a bin shows the bin it falls in.
float ScopeSpectrumView::strongestUnder(std::span<const float> levels, int x) const {
    const double binHz = scene().binHz;
    const double a = audioAtX(x) / binHz;
    const double b = audioAtX(x + 1) / binHz;
    const auto last = static_cast<long>(levels.size()) - 1;
    const long first = std::clamp(std::lround(std::min(a, b)), 0L, last);
    const long end = std::clamp(std::lround(std::max(a, b)), first, last);
    float strongest = levels[static_cast<std::size_t>(first)];
    for (long k = first + 1; k <= end; ++k) {
        strongest = std::max(strongest, levels[static_cast<std::size_t>(k)]);
    }
    return strongest;
}

std::optional<float> ScopeSpectrumView::levelAt(double audio) const {
    if (average_.empty()) {
        return std::nullopt;
    }
    return strongestUnder(average_, static_cast<int>(std::floor(xOfAudio(audio))));
}

void ScopeSpectrumView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    paintFrequencyGrid(painter, true);
    paintLevelGrid(painter);
    paintOverlay(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!peak_.empty()) {
        paintTrace(painter, peak_, kPeakColour, false);
    }
    if (!average_.empty()) {
        paintTrace(painter, average_, kTraceColour, true);
    }
}

// A line every 10 dB (20 dB over a wide range), labelled at the left above the frequency labels.
void ScopeSpectrumView::paintLevelGrid(QPainter& painter) const {
    const ScopeScene& s = scene();
    const double step = s.rangeDb > 120 ? 20 : 10;
    const QFontMetrics metrics(painter.font());
    const double labelsEnd = height() - 2.0 * metrics.height();
    for (double db = std::floor(s.topDb / step) * step; db >= s.topDb - s.rangeDb; db -= step) {
        const double y = (s.topDb - db) / s.rangeDb * height();
        painter.setPen(kLevelGrid);
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
        if (y < labelsEnd) {
            painter.setPen(kLevelLabel);
            painter.drawText(QPointF(3, y + metrics.ascent() + 1), QString::number(db, 'f', 0));
        }
    }
}

void ScopeSpectrumView::paintTrace(QPainter& painter, std::span<const float> levels, const QColor& colour,
                                   bool filled) const {
    const ScopeScene& s = scene();
    QPainterPath trace;
    for (int x = 0; x < width(); ++x) {
        const double y = std::clamp((s.topDb - strongestUnder(levels, x)) / s.rangeDb, 0.0, 1.0) * height();
        if (x == 0) {
            trace.moveTo(x, y);
        } else {
            trace.lineTo(x, y);
        }
    }
    if (filled) {
        QPainterPath area = trace;
        area.lineTo(width(), height());
        area.lineTo(0, height());
        area.closeSubpath();
        QColor fill = colour;
        fill.setAlpha(40);
        painter.fillPath(area, fill);
    }
    painter.setPen(QPen(colour, 1.2));
    painter.drawPath(trace);
}
