// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeView.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

// The band scope's waterfall: one row per block, the newest at the top, each bin's level as a colour.
// Rows keep their levels and the frequency scale they were taken on, so a zoom, a new colour scale or
// a retune draws them again where their signals lie on the radio's frequency; a row whose scale differs
// from the one before is marked with a line and its new frequency, and wall-clock times stand at the left
// every few seconds. New rows are drawn into a ring of picture lines, so adding one costs one line.
class ScopeWaterfallView : public ScopeView {
public:
    ScopeWaterfallView(const ScopeScene& scene, ScopeGestures& gestures, QWidget* parent);

    // A row of levels (dBFS per bin) taken at `stampMs` (milliseconds since the epoch), on the scene's
    // present scale; `mark`, when given, is written on it (a gap in the recording, say).
    void addRow(std::span<const float> levels, qint64 stampMs, const QString& mark = {});
    // Draws every row again, after the span, the scale, the colours or the levels changed.
    void redraw();
    // Forgets every row, for blocks of another size.
    void clearRows();

    std::size_t rowCount() const { return rows_.size(); }
    // The colour of a pixel as drawn, before the overlay; row 0 is the newest.
    QRgb pixel(int x, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A row's scale is its mode and frequency; the pitches are today's, so a changed CW pitch places
    // the rows taken before it as it places the new ones.
    struct Row {
        std::vector<std::uint8_t> levels;
        int mode = 0;
        std::optional<Frequency> receive;
        qint64 stamp = 0;
        QString mark;
    };

    std::optional<AxisMapping> mappingOf(const Row& row) const;
    std::vector<std::pair<long, long>> binsUnder(const std::optional<AxisMapping>& own) const;
    void drawRow(const Row& row, int line);
    // The colour of every stored level under the scene's levels and scale.
    void makeColours();
    void paintTimes(QPainter& painter) const;
    void paintMarks(QPainter& painter) const;

    std::deque<Row> rows_;  // the newest first
    QImage image_;
    int top_ = 0;  // the image line that holds the newest row
    // The colour of every stored level, for each overlay a column can carry.
    std::array<std::array<QRgb, 256>, 8> colours_{};
    std::optional<std::tuple<double, double, ColourScale>> coloursMade_;  // the levels and scale they are for
    std::vector<std::uint8_t> columns_;  // the overlay each column carries
    std::vector<std::pair<long, long>> binsUnder_;  // the bins under each pixel on today's scale
    std::optional<AxisMapping> earlierScale_;       // and on the last other one drawn
    std::vector<std::pair<long, long>> earlierBins_;
};
