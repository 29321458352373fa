// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeView.h"

#include <span>

// The band scope's spectrum: the averaged level of every bin in dBFS across the shown span, the peak
// hold above it, a dB grid from the top level down the range, the passband, the pitch line and the
// frequency labels.
class ScopeSpectrumView : public ScopeView {
public:
    ScopeSpectrumView(const ScopeScene& scene, ScopeGestures& gestures, QWidget* parent);

    // The traces, one level per bin; they must stay valid until the next call.
    void setTraces(std::span<const float> average, std::span<const float> peak);
    // The level the trace shows at `audio`: the strongest bin under that pixel.
    std::optional<float> levelAt(double audio) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The strongest level of the bins under pixel x.
    float strongestUnder(std::span<const float> levels, int x) const;
    void paintLevelGrid(QPainter& painter) const;
    void paintTrace(QPainter& painter, std::span<const float> levels, const QColor& colour, bool filled) const;

    std::span<const float> average_;
    std::span<const float> peak_;
};
