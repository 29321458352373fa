// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaterfallPicture.h"

#include "NumberFormat.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>
#include <cmath>

// Spectrum magnitudes become coloured dots in an image that the widget copies to the screen. Gain
// and magnitude choose a palette index, and PaintSpectrumRow() fills one row of dots with the
// resulting colours. The frequency and label functions map columns back to hertz with one shared
// formula. Painting into the image does not itself repaint the widget; clear() asks for that, and
// other painters must do so themselves.
QColor PaletteColor(int index) {
    static const std::array<QRgb, 16> palette = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),     qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0),   qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),     qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0),   qRgb(255, 255, 255),
    };
    return QColor(palette[static_cast<std::size_t>(index & 15)]);
}

int PaletteIndex(float magnitude, int gain) {
    // A magnitude of 0.25 at gain 1000 gives 2.5 and so index 2, while 0.75 at gain 200 gives 1.5
    // and also index 2. The cap comes before the conversion, so a huge magnitude cannot overflow
    // the int.
    double value = static_cast<double>(magnitude) * gain / 100;
    if (value > 15) {
        value = 15;
    }
    return static_cast<int>(std::nearbyint(std::max(value, 0.0)));
}

void PaintSpectrumRow(QImage& picture, const std::vector<float>& samples, int gain, int row) {
    QPainter painter(&picture);
    // A short sample array ends the row early and leaves the rest of the picture as it was.
    for (int k = 0; k < kRowLength && k < static_cast<int>(samples.size()); ++k) {
        painter.fillRect(kDotWidth * k, row - 1, kDotWidth, kDotWidth,
                         PaletteColor(PaletteIndex(samples[static_cast<std::size_t>(k)], gain)));
    }
}

namespace {

// The first column that shows a bin the spectrum keeps: bins 0 and 1 are cleared.
constexpr int kFirstShownColumn = 3;
constexpr double kTenthsBelowSeconds = 4;

}  // namespace

std::optional<double> WaterfallFrequency(int x, double topFrequency) {
    // With topFrequency at 22050, x = 130 falls in column 43 and gives 42 x 22050 / 128, about
    // 7235 Hz. The last x with an answer is 383.
    const int column = x / kDotWidth;
    if (x < 0 || column < kFirstShownColumn || column >= kRowLength) {
        return std::nullopt;
    }
    return (column - 1) * topFrequency / kRowLength;
}

std::string TickLabel(int column, double topFrequency) {
    return HertzText((column - 1) * topFrequency / kRowLength);
}

std::string HertzText(double hz) {
    return FormatNumber(hz, "#####0") + " Hz";
}

// Whole seconds are cut, not rounded, as a clock's are; so are tenths.
std::string ElapsedText(double seconds, double screenSeconds) {
    // The length of a screen, not the time elapsed, picks the format, so it does not change during
    // a run: 1.29 s reads 1.2 on a short screen and 1 on a long one.
    if (screenSeconds < kTenthsBelowSeconds) {
        return FormatNumber(std::floor(seconds * 10) / 10, "####0.0") + " Sec";
    }
    return FormatNumber(std::floor(seconds), "####0") + " Sec";
}

WaterfallPicture::WaterfallPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Spec3DData"));
    // The image covers the whole widget, so Qt need not erase the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WaterfallPicture::clear() {
    image_.fill(Qt::black);
    update();
}

void WaterfallPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

// A new size keeps what was painted, on black.
void WaterfallPicture::resizeEvent(QResizeEvent*) {
    // The first resize starts from an empty image and gives plain black; a smaller size cuts off
    // what lies outside it.
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(Qt::black);
    QPainter painter(&resized);
    painter.drawImage(0, 0, image_);
    image_ = resized;
}

void WaterfallPicture::mousePressEvent(QMouseEvent* event) {
    // Calling an empty std::function throws, so presses are dropped until a handler is set.
    if (pressed) {
        pressed(event);
    }
}
