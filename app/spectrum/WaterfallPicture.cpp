// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaterfallPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>
#include <cmath>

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
    double value = static_cast<double>(magnitude) * gain / 100;
    if (value > 15) {
        value = 15;
    }
    return static_cast<int>(std::nearbyint(std::max(value, 0.0)));
}

void PaintSpectrumRow(QImage& picture, const std::vector<float>& samples, int gain, int row) {
    QPainter painter(&picture);
    for (int k = 0; k < kRowLength && k < static_cast<int>(samples.size()); ++k) {
        painter.fillRect(kDotWidth * k, row - 1, kDotWidth, kDotWidth,
                         PaletteColor(PaletteIndex(samples[static_cast<std::size_t>(k)], gain)));
    }
}

WaterfallPicture::WaterfallPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Spec3DData"));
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
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(Qt::black);
    QPainter painter(&resized);
    painter.drawImage(0, 0, image_);
    image_ = resized;
}

void WaterfallPicture::mousePressEvent(QMouseEvent* event) {
    if (pressed) {
        pressed(event);
    }
}
