// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Colours of the sixteen-colour palette used by the picture.
const QColor kBlack(0, 0, 0);
const QColor kDarkGrey(128, 128, 128);
const QColor kLightGrey(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kNavy(0, 0, 128);
const QColor kCyan(0, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

// Draws the picture on a 32 x 32 grid.
void paintIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    // Antenna.
    p.setPen(QPen(kDarkGrey, 1));
    p.drawLine(25, 1, 25, 8);
    p.fillRect(24, 0, 3, 2, kRed);
    // Cabinet with a lighter front.
    p.fillRect(1, 8, 30, 20, kBlack);
    p.fillRect(2, 9, 28, 18, kLightGrey);
    p.setPen(kWhite);
    p.drawLine(2, 9, 29, 9);
    p.drawLine(2, 9, 2, 26);
    p.setPen(kDarkGrey);
    p.drawLine(3, 26, 29, 26);
    p.drawLine(29, 10, 29, 26);
    // Display with a spectrum: a strong signal in the middle of a quiet band.
    p.fillRect(4, 11, 15, 10, kNavy);
    const int bars[] = {1, 2, 1, 3, 2, 8, 4, 2, 1, 2, 1, 1, 2};
    for (int i = 0; i < 13; ++i) {
        p.fillRect(5 + i, 20 - bars[i], 1, bars[i], i == 5 ? kYellow : kGreen);
    }
    p.fillRect(4, 11, 15, 1, kCyan);
    // Tuning knob.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kDarkGrey);
    p.drawEllipse(QRectF(20.5, 11.5, 8, 8));
    p.setBrush(kLightGrey);
    p.drawEllipse(QRectF(22.5, 13.5, 4, 4));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(kWhite);
    p.drawLine(24, 13, 24, 14);
    // Transmit lamp and keys.
    p.fillRect(21, 22, 3, 3, kRed);
    p.fillRect(4, 23, 3, 2, kBlack);
    p.fillRect(8, 23, 3, 2, kBlack);
    p.fillRect(12, 23, 3, 2, kBlack);
    // Feet.
    p.fillRect(3, 28, 4, 2, kBlack);
    p.fillRect(25, 28, 4, 2, kBlack);
}

}  // namespace

QPixmap ProgramIconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.scale(size / 32.0, size / 32.0);
    paintIcon(painter);
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        icon.addPixmap(ProgramIconPixmap(size));
    }
    return icon;
}
