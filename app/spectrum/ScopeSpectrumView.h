// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeView.h"

#include <QImage>

#include <span>

// The band scope's spectrum: the averaged level of every bin in dBFS across the shown span, the peak
// hold above it, a dB grid from the top level down the range, the passband, the pitch line and the
// frequency labels. All but the traces is kept as a picture, so a repaint copies it and draws two lines.
class ScopeSpectrumView : public ScopeView {
public:
    ScopeSpectrumView(const ScopeScene& scene, ScopeGestures& gestures, QWidget* parent);

    // The traces, one level per bin; they must stay valid until the next call.
    void setTraces(std::span<const float> average, std::span<const float> peak);
    // Draws the grid, the labels and the overlay again, after the scene changed.
    void redraw();
    // The level the trace shows at `audio`: the strongest bin under that pixel.
    std::optional<float> levelAt(double audio) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The strongest level of the bins under pixel x.
    float strongestUnder(std::span<const float> levels, int x) const;
    void paintLevelGrid(QPainter& painter) const;
    // Everything but the traces, kept as a picture until the scene or the size changes.
    void drawBackground();
    void paintTrace(QPainter& painter, std::span<const float> levels, const QColor& colour) const;

    std::span<const float> average_;
    std::span<const float> peak_;
    QImage background_;
};
