// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeWaterfallView.h"

#include <QDateTime>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Levels are kept as bytes from -160 dBFS up in steps of 2/3 dB, to +10 dBFS.
constexpr double kFloorDb = -160;
// Byte 0 stands for -160 dBFS and byte 255 for +10. Quantised and makeColours both use this step,
// so a change here shifts storing and colouring together.
constexpr double kStepDb = 170.0 / 255;
// Enough rows for the tallest screen.
constexpr std::size_t kKeptRows = 2400;
// The time between labels, the shortest that keeps them this many text lines apart.
constexpr int kLinesBetweenTimes = 4;
constexpr int kTimeSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600};

const QColor kMarkColour(190, 190, 190);
const QColor kLabelBox(20, 20, 24);
const QColor kLabelText(230, 230, 230);

std::uint8_t Quantised(float db) {
    // Rounds to the nearest step and clamps before the cast, so levels off either end do not wrap
    // round: -100 dB is 60 dB above the floor and becomes 90, while +20 dB becomes 255.
    return static_cast<std::uint8_t>(std::clamp(std::lround((db - kFloorDb) / kStepDb), 0L, 255L));
}

}  // namespace

ScopeWaterfallView::ScopeWaterfallView(const ScopeScene& scene, ScopeGestures& gestures, QWidget* parent)
    : ScopeView(scene, gestures, parent) {
    setObjectName(QStringLiteral("Waterfall"));
    setMinimumHeight(60);
    makeColours();
}

void ScopeWaterfallView::addRow(std::span<const float> levels, qint64 stampMs, const QString& mark) {
    Row row;
    row.levels.resize(levels.size());
    std::transform(levels.begin(), levels.end(), row.levels.begin(), Quantised);
    // The mode and frequency are copied from the scene as it stands now, since mappingOf later
    // rebuilds this row's own scale from them.
    row.mode = scene().mode;
    row.receive = scene().receive;
    row.stamp = stampMs;
    row.mark = mark;
    // Compared with the newest row held, so the first row after clearRows counts as unmoved. A
    // mark from the caller takes precedence over the frequency text.
    const bool moved = !rows_.empty() && (rows_.front().mode != row.mode || rows_.front().receive != row.receive);
    if (row.mark.isEmpty() && moved && row.receive) {
        row.mark = QString::fromStdString(KiloHertz(static_cast<double>(*row.receive), 3));
    }
    // Has to come before drawRow, which looks its colours up in the table. It returns at once
    // while the levels and the colour scale are unchanged.
    makeColours();
    rows_.push_front(std::move(row));
    if (rows_.size() > kKeptRows) {
        rows_.pop_back();
    }
    if (!image_.isNull()) {
        // The newest row takes the line just above the previous newest, overwriting the oldest one
        // shown. Adding the height first keeps the remainder from going negative: with 400 lines,
        // top_ goes from 0 to 399.
        top_ = (top_ + image_.height() - 1) % image_.height();
        drawRow(rows_.front(), top_);
    }
}

void ScopeWaterfallView::clearRows() {
    rows_.clear();
    redraw();
}

void ScopeWaterfallView::makeColours() {
    const ScopeScene& s = scene();
    // The overlay is not part of the key, because the table holds every overlay combination at
    // once.
    const std::tuple key(s.topDb, s.rangeDb, s.colours);
    if (coloursMade_ == key) {
        return;
    }
    coloursMade_ = key;
    const ColourTable& table = ColoursOf(s.colours);
    const double bottom = s.topDb - s.rangeDb;
    for (int level = 0; level < 256; ++level) {
        // With the top at -20 dB and a range of 100, the bottom is -120; level 90 is -100 dB, a
        // share of 0.2. Levels outside the range take the end colours. The range must not be zero.
        const double share = std::clamp((kFloorDb + level * kStepDb - bottom) / s.rangeDb, 0.0, 1.0);
        const QRgb colour = table[static_cast<std::size_t>(std::lround(share * (kColourSteps - 1)))];
        // The three overlay bits give eight combinations. Blending them here leaves drawRow with
        // one table lookup per pixel.
        for (std::size_t column = 0; column < colours_.size(); ++column) {
            colours_[column][static_cast<std::size_t>(level)] = Overlaid(colour, static_cast<std::uint8_t>(column));
        }
    }
}

void ScopeWaterfallView::redraw() {
    makeColours();
    columns_ = columns();
    // drawRow rebuilds a bin table when its size differs from the width. A zoom or pan leaves the
    // width alone, so the tables have to be emptied here or the rows would be drawn on the old
    // span.
    binsUnder_.clear();
    earlierBins_.clear();
    // Before the first resize there is no picture; rows added until then are kept, and resizeEvent
    // draws them.
    if (image_.isNull()) {
        return;
    }
    image_.fill(Qt::black);
    top_ = 0;
    // Rows beyond the picture's height stay in rows_ and come back when the window grows taller.
    const auto lines = std::min<std::size_t>(rows_.size(), static_cast<std::size_t>(image_.height()));
    for (std::size_t age = 0; age < lines; ++age) {
        drawRow(rows_[age], static_cast<int>(age));
    }
    update();
}

std::optional<AxisMapping> ScopeWaterfallView::mappingOf(const Row& row) const {
    return row.receive ? MappingFor(row.mode, *row.receive, scene().pitches) : std::nullopt;
}

// The bins under each pixel, first and last, for a row on the scale `own`: the pixel's radio frequency
// on today's scale is the audio the row heard it at. Bins are centred on their frequencies.
std::vector<std::pair<long, long>> ScopeWaterfallView::binsUnder(const std::optional<AxisMapping>& own) const {
    const ScopeScene& s = scene();
    // A row without a scale of its own, or a scene without one, is read straight in audio hertz.
    const bool rescale = own && s.mapping && *own != *s.mapping;
    // Suppose 1,000 Hz of audio on today's scale is a radio frequency that the row heard at 1,500
    // Hz: the pixel then reads the row at 1,500, which is bin 128 at 48000 / 4096 Hz per bin.
    const auto rowAudio = [&](double audio) { return rescale ? own->audioAt(s.mapping->rfAt(audio)) : audio; };
    std::vector<std::pair<long, long>> bins(static_cast<std::size_t>(image_.width()));
    for (int x = 0; x < image_.width(); ++x) {
        const double a = rowAudio(audioAtX(x)) / s.binHz;
        const double b = rowAudio(audioAtX(x + 1)) / s.binHz;
        // The two edges can come out reversed when the row's scale runs the other way, hence min
        // and max. Edges at 127.6 and 130.2 give bins 128 to 130; zoomed in, 128.1 and 128.3 give
        // bin 128 alone.
        const long first = std::lround(std::min(a, b));
        bins[static_cast<std::size_t>(x)] = {first, std::max(std::lround(std::max(a, b)), first)};
    }
    return bins;
}

// Each pixel shows the strongest bin under it, in the colour its column's overlay gives it. Rows on
// today's scale, nearly all of them, share one table of the bins under each pixel; the rows of an
// earlier scale come in runs, which share the last other table.
void ScopeWaterfallView::drawRow(const Row& row, int line) {
    const std::optional<AxisMapping> own = mappingOf(row);
    const bool today = !own || !scene().mapping || *own == *scene().mapping;
    const auto width = static_cast<std::size_t>(image_.width());
    if (today && binsUnder_.size() != width) {
        binsUnder_ = binsUnder(scene().mapping);
    }
    if (!today && (earlierScale_ != own || earlierBins_.size() != width)) {
        earlierScale_ = own;
        earlierBins_ = binsUnder(own);
    }
    const std::vector<std::pair<long, long>>& bins = today ? binsUnder_ : earlierBins_;
    auto* pixels = reinterpret_cast<QRgb*>(image_.scanLine(line));
    // An empty row makes this -1; no pixel then finds a bin and the whole line takes the lowest
    // level.
    const auto last = static_cast<long>(row.levels.size()) - 1;
    for (int x = 0; x < image_.width(); ++x) {
        const auto [first, end] = bins[static_cast<std::size_t>(x)];
        const std::uint8_t column = x < static_cast<int>(columns_.size()) ? columns_[static_cast<std::size_t>(x)] : 0;
        // The pixel lies wholly outside the row's bins. It still gets its column's overlay, so the
        // passband and grid run on unbroken.
        if (first > last || end < 0) {
            pixels[x] = colours_[column][0];
            continue;
        }
        std::uint8_t strongest = 0;
        for (long k = std::max(first, 0L); k <= std::min(end, last); ++k) {
            strongest = std::max(strongest, row.levels[static_cast<std::size_t>(k)]);
        }
        pixels[x] = colours_[column][strongest];
    }
}

QRgb ScopeWaterfallView::pixel(int x, int row) const {
    if (image_.isNull() || row < 0 || row >= image_.height()) {
        return qRgb(0, 0, 0);
    }
    return image_.pixel(x, (top_ + row) % image_.height());
}

void ScopeWaterfallView::resizeEvent(QResizeEvent*) {
    // At least one pixel each way, so the image is not null and the ring arithmetic has no zero
    // divisor. drawRow writes QRgb values directly, which this format's 32-bit pixels allow.
    image_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    redraw();
}

void ScopeWaterfallView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int below = image_.height() - top_;
    painter.drawImage(QPoint(0, 0), image_, QRect(0, top_, image_.width(), below));
    if (top_ > 0) {
        painter.drawImage(QPoint(0, below), image_, QRect(0, 0, image_.width(), top_));
    }
    paintPitch(painter);
    paintMarks(painter);
    paintTimes(painter);
}

void ScopeWaterfallView::paintMarks(QPainter& painter) const {
    const QFontMetrics metrics(painter.font());
    const auto lines = std::min<std::size_t>(rows_.size(), static_cast<std::size_t>(height()));
    for (std::size_t age = 0; age < lines; ++age) {
        const QString& mark = rows_[age].mark;
        if (mark.isEmpty()) {
            continue;
        }
        // One row is one pixel line, so a row's age is its y.
        const double y = static_cast<double>(age);
        painter.setPen(QPen(kMarkColour, 1, Qt::DashLine));
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
        const int textWidth = metrics.horizontalAdvance(mark);
        const QRectF box(width() - textWidth - 8, y + 1, textWidth + 6, metrics.height());
        painter.fillRect(box, kLabelBox);
        painter.setPen(kLabelText);
        painter.drawText(box, Qt::AlignCenter, mark);
    }
}

// A time where the clock passes a multiple of the step, the step long enough to keep the labels apart.
void ScopeWaterfallView::paintTimes(QPainter& painter) const {
    if (rows_.size() < 2) {
        return;
    }
    const QFontMetrics metrics(painter.font());
    const double seconds = static_cast<double>(rows_.front().stamp - rows_.back().stamp) / 1000;
    // The average over all the rows kept. Rows that share one stamp would divide by zero, so one
    // row per second is assumed then.
    const double rowsPerSecond = seconds > 0 ? static_cast<double>(rows_.size() - 1) / seconds : 1;
    int step = kTimeSteps[std::size(kTimeSteps) - 1];
    for (const int candidate : kTimeSteps) {
        // At 10 rows per second and text 15 pixels high, labels need 60 pixels: 5 s gives 50, so
        // 10 s is chosen. If no step is long enough, the longest stays.
        if (candidate * rowsPerSecond >= kLinesBetweenTimes * metrics.height()) {
            step = candidate;
            break;
        }
    }
    const qint64 stepMs = step * 1000LL;
    // Each row is compared with the next older one, so the oldest row has to be left out.
    const auto lines = std::min<std::size_t>(rows_.size() - 1, static_cast<std::size_t>(height()));
    for (std::size_t age = 0; age < lines; ++age) {
        // Whole-number division tells which step a stamp falls in. With 10 s steps, 20.1 s and
        // 19.9 s give 2 and 1, so the newer row is labelled.
        if (rows_[age].stamp / stepMs == rows_[age + 1].stamp / stepMs) {
            continue;
        }
        const QString text = QDateTime::fromMSecsSinceEpoch(rows_[age].stamp).toString(QStringLiteral("HH:mm:ss"));
        const double y = static_cast<double>(age);
        const QRectF box(0, y - metrics.height() / 2.0, metrics.horizontalAdvance(text) + 8, metrics.height());
        painter.fillRect(box, kLabelBox);
        painter.setPen(kLabelText);
        painter.drawText(box, Qt::AlignCenter, text);
    }
}
