// SPDX-License-Identifier: GPL-3.0-or-later
// The icon theme's SVG is the picture ProgramIcon draws: its shapes, painted on the same 32 x 32 grid in
// the same order, give the same pixels.
#include "ProgramIcon.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>

namespace {

// Paints the SVG's rectangles (sharp-edged) and circles (smoothed), the only shapes the icon uses.
QImage PaintSvgShapes(const QString& path) {
    // The same premultiplied format is used for the program's picture, so the pixels can be
    // compared directly.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader svg(&file);
    // A stack of fills, with the innermost group's last. The first entry stays for shapes outside
    // any group.
    QStringList fills{"none"};  // inherited from <g fill="...">
    while (!svg.atEnd()) {
        svg.readNext();
        // Each <g> start pushes one entry, even when it only repeats the inherited fill, so each
        // end must remove exactly one.
        if (svg.isEndElement() && svg.name() == QLatin1String("g")) {
            fills.removeLast();
        }
        if (!svg.isStartElement()) {
            continue;
        }
        const QXmlStreamAttributes at = svg.attributes();
        // A missing attribute reads as 0.
        const auto number = [&at](const char* name) { return at.value(QLatin1String(name)).toDouble(); };
        const QString fill = at.hasAttribute("fill") ? at.value("fill").toString() : fills.last();
        if (svg.name() == QLatin1String("g")) {
            fills << fill;
        } else if (svg.name() == QLatin1String("rect")) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(QRectF(number("x"), number("y"), number("width"), number("height")),
                             QColor(fill));
        } else if (svg.name() == QLatin1String("circle")) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Unlike the fill, the stroke is read from the circle itself and is not inherited from
            // a group.
            painter.setPen(QPen(QColor(at.value("stroke").toString()), number("stroke-width")));
            painter.setBrush(QColor(fill));
            painter.drawEllipse(QPointF(number("cx"), number("cy")), number("r"), number("r"));
        }
    }
    // The loop also ends on malformed XML, so without this check a half-read file would show up
    // only as differing pixels.
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    return image;
}

TEST(ProgramIconTest, TheSvgIsThePictureTheProgramDraws) {
    const QImage drawn = ProgramIconPixmap(32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage svg = PaintSvgShapes(QStringLiteral(TAVIK_ICON_SVG));
    // The pixel loops assume 32 x 32 images, so a wrong size has to stop the test here.
    ASSERT_EQ(drawn.size(), svg.size());
    // Differences are collected and reported together, the first ten by position and colour, which
    // shows where the two pictures part.
    QStringList differing;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (drawn.pixel(x, y) != svg.pixel(x, y)) {
                differing << QStringLiteral("%1,%2 drawn %3 svg %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(drawn.pixel(x, y), 8, 16, QLatin1Char('0'))
                                 .arg(svg.pixel(x, y), 8, 16, QLatin1Char('0'));
            }
        }
    }
    EXPECT_TRUE(differing.isEmpty()) << differing.mid(0, 10).join("; ").toStdString();
}

}  // namespace
