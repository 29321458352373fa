// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeSpectrumView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBackground(14, 18, 24);
const QColor kTraceColour(120, 230, 160);
const QColor kPeakColour(200, 170, 80);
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

void ScopeSpectrumView::redraw() {
    background_ = QImage();
    update();
}

void ScopeSpectrumView::resizeEvent(QResizeEvent*) {
    background_ = QImage();
}

void ScopeSpectrumView::drawBackground() {
    background_ = QImage(size(), QImage::Format_RGB32);
    QPainter painter(&background_);
    painter.fillRect(rect(), kBackground);
    paintFrequencyGrid(painter, true);
    paintLevelGrid(painter);
    paintOverlay(painter);
}

void ScopeSpectrumView::paintEvent(QPaintEvent*) {
    if (background_.isNull()) {
        drawBackground();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, background_);
    if (!peak_.empty()) {
        paintTrace(painter, peak_, kPeakColour);
    }
    if (!average_.empty()) {
        paintTrace(painter, average_, kTraceColour);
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

// A polyline of one pixel's width, not antialiased: a stroked path of a noisy trace costs the painter a
// hundred times more, and antialiasing doubles the cost of the scope's repaint.
void ScopeSpectrumView::paintTrace(QPainter& painter, std::span<const float> levels, const QColor& colour) const {
    const ScopeScene& s = scene();
    QPolygonF trace(width());
    for (int x = 0; x < width(); ++x) {
        trace[x] = QPointF(x, std::clamp((s.topDb - strongestUnder(levels, x)) / s.rangeDb, 0.0, 1.0) * height());
    }
    painter.setPen(QPen(colour, 1));
    painter.drawPolyline(trace);
}
