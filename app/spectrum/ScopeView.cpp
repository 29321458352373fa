// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// Gives the scope's views their shared mapping between pixels and audio, their overlay and grid,
// and their mouse handling. A left press starts as a pitch drag or a possible click, and enough
// movement turns the click into a pan. A click is reported only once the double-click interval has
// passed, so that a double click can cancel it. Every callback in ScopeGestures is tested before
// its call, so each may be left unset. columns() and Overlaid() offer passband and grid column by
// column, for a picture coloured pixel by pixel.
constexpr double kPitchGrip = 4;       // pixels either side of the pitch line that take hold of it
constexpr double kZoomPerNotch = 1.25;
constexpr double kPanPerNotch = 0.1;   // of the span
constexpr double kLabelSpacing = 110;  // pixels between frequency labels, at least

const QColor kPassbandShade(90, 160, 255, 46);
const QColor kPassbandEdge(120, 180, 255, 150);
const QColor kPitchColour(240, 90, 90);
const QColor kGridColour(255, 255, 255, 40);
const QColor kLabelColour(220, 220, 220);

// `colour` with `over` laid on it at the alpha of `over`.
QRgb Blend(QRgb colour, const QColor& over) {
    const int alpha = over.alpha();
    // Adding 127 rounds the integer division to the nearest value: 100 under 255 at alpha 40 is
    // 124.3 and gives 124.
    const auto mix = [alpha](int below, int above) { return (below * (255 - alpha) + above * alpha + 127) / 255; };
    return qRgb(mix(qRed(colour), over.red()), mix(qGreen(colour), over.green()), mix(qBlue(colour), over.blue()));
}

// The frequencies the grid marks, as audio frequencies.
std::vector<double> GridAudio(const ScopeScene& scene, double low, double high, double width, AxisTicks& ticks) {
    // The edges can come in either order, since the axis may fall from left to right, hence the
    // absolute width and the sorting below. Ticks are chosen on the labelled axis, then turned
    // back into audio so that callers can place them with xOfAudio(). The ticks go out too, for
    // their decimals.
    ticks = TicksFor(std::abs(high - low), width, kLabelSpacing);
    std::vector<double> audio;
    for (const double tick : TickFrequencies(std::min(low, high), std::max(low, high), ticks.step)) {
        audio.push_back(scene.mapping ? scene.mapping->audioAt(tick) : tick);
    }
    return audio;
}

}  // namespace

ScopeView::ScopeView(const ScopeScene& scene, ScopeGestures& gestures, QWidget* parent)
    : QWidget(parent), scene_(scene), gestures_(gestures) {
    // Without tracking, Qt sends moves only while a button is down, and neither the hover callback
    // nor the cursor over the pitch line would work.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // Tells Qt not to clear the widget first, so a derived view's paintEvent() must cover every
    // pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    pendingClick_.setSingleShot(true);
    connect(&pendingClick_, &QTimer::timeout, this, [this] {
        if (gestures_.clicked) {
            gestures_.clicked(clickAudio_);
        }
    });
}

double ScopeView::audioAtX(double x) const {
    return AudioAtX(scene_.span, scene_.sense(), x, width());
}

double ScopeView::xOfAudio(double audio) const {
    return XOfAudio(scene_.span, scene_.sense(), audio, width());
}

void ScopeView::paintOverlay(QPainter& painter) const {
    if (scene_.passband) {
        // Half a pixel past the floor is the centre of a pixel column, so a line one pixel wide
        // fills that column alone.
        const double left = std::floor(xOfAudio(scene_.passband->low)) + 0.5;
        const double right = std::floor(xOfAudio(scene_.passband->high)) + 0.5;
        // Where audio runs from right to left, the passband's low edge is the right one, so the
        // sides are sorted for the rectangle.
        const QRectF band(QPointF(std::min(left, right), 0), QPointF(std::max(left, right), height()));
        painter.fillRect(band, kPassbandShade);
        painter.setPen(QPen(kPassbandEdge, 1));
        painter.drawLine(QPointF(left, 0), QPointF(left, height()));
        painter.drawLine(QPointF(right, 0), QPointF(right, height()));
    }
    paintPitch(painter);
}

void ScopeView::paintPitch(QPainter& painter) const {
    if (scene_.pitch) {
        const double x = std::floor(xOfAudio(*scene_.pitch)) + 0.5;
        // Width 0 is Qt's cosmetic pen, one pixel wide under any scaling.
        painter.setPen(QPen(kPitchColour, 0, Qt::DashLine));
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
}

void ScopeView::paintFrequencyGrid(QPainter& painter, bool labels) const {
    const double low = scene_.axisAt(audioAtX(0));
    const double high = scene_.axisAt(audioAtX(width()));
    AxisTicks ticks;
    const std::vector<double> grid = GridAudio(scene_, low, high, width(), ticks);
    const QFontMetrics metrics(painter.font());
    for (const double audio : grid) {
        // Back from audio to the axis, for the label's number.
        const double tick = scene_.axisAt(audio);
        const double x = std::floor(xOfAudio(audio)) + 0.5;
        painter.setPen(kGridColour);
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
        if (labels) {
            const QString text = scene_.mapping ? QString::fromStdString(KiloHertz(tick, ticks.decimals))
                                                : QString::number(tick, 'f', 0);
            const double textWidth = metrics.horizontalAdvance(text);
            painter.setPen(kLabelColour);
            painter.drawText(QPointF(std::clamp(x - textWidth / 2, 2.0, width() - textWidth - 2), height() - 4),
                             text);
        }
    }
}

std::vector<std::uint8_t> ScopeView::columns() const {
    std::vector<std::uint8_t> kinds(static_cast<std::size_t>(std::max(width(), 0)), kPlainColumn);
    const auto mark = [&kinds](double x, std::uint8_t kind) {
        // floor() sends -0.4 to column -1, which is dropped; a plain cast would mark column 0 for
        // something outside the view.
        const auto column = static_cast<long>(std::floor(x));
        if (column >= 0 && column < static_cast<long>(kinds.size())) {
            // The kinds are bits, so one column can be passband, grid and edge at once.
            kinds[static_cast<std::size_t>(column)] |= kind;
        }
    };
    if (scene_.passband) {
        const double left = xOfAudio(scene_.passband->low);
        const double right = xOfAudio(scene_.passband->high);
        // Takes the whole columns inside the band: edges at 10.3 and 14 shade 11, 12 and 13, and
        // the edge marks then fall on 10 and 14.
        for (double x = std::ceil(std::min(left, right)); x < std::max(left, right); ++x) {
            mark(x, kPassbandColumn);
        }
        mark(left, kEdgeColumn);
        mark(right, kEdgeColumn);
    }
    AxisTicks ticks;
    for (const double audio : GridAudio(scene_, scene_.axisAt(audioAtX(0)), scene_.axisAt(audioAtX(width())), width(), ticks)) {
        mark(xOfAudio(audio), kGridColumn);
    }
    return kinds;
}

// The order matters, as each blend covers part of the one before: the edge comes last and stays
// the clearest. A column without any of these bits keeps its colour.
QRgb ScopeView::Overlaid(QRgb colour, std::uint8_t column) {
    if (column & kPassbandColumn) {
        colour = Blend(colour, kPassbandShade);
    }
    if (column & kGridColumn) {
        colour = Blend(colour, kGridColour);
    }
    if (column & kEdgeColumn) {
        colour = Blend(colour, kPassbandEdge);
    }
    return colour;
}

bool ScopeView::onPitchLine(double x) const {
    return scene_.pitch && std::abs(x - xOfAudio(*scene_.pitch)) <= kPitchGrip;
}

void ScopeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const double x = event->position().x();
    // The pitch line wins within its grip, so a press there never becomes a click or a pan.
    press_ = onPitchLine(x) ? Press::DraggingPitch : Press::Clicked;
    pressX_ = lastX_ = x;
}

void ScopeView::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x();
    // Measured from the press, so a slightly shaky click stays a click.
    if (press_ == Press::Clicked && std::abs(x - pressX_) >= QApplication::startDragDistance()) {
        press_ = Press::Panning;
    }
    if (press_ == Press::Panning && gestures_.panned && width() > 0) {
        // The span moves against the pointer, so the picture follows it: with sense 1, 3000 Hz
        // over 1000 pixels and 10 pixels to the right, this passes -30.
        gestures_.panned(-scene_.sense() * (x - lastX_) * scene_.span.width() / width());
    } else if (press_ == Press::DraggingPitch && gestures_.pitchDragged) {
        gestures_.pitchDragged(audioAtX(x));
    }
    // Updated even before panning starts, so the first pan covers just the latest move and the
    // picture does not jump by the drag threshold.
    lastX_ = x;
    // During a press the cursor keeps its shape, even when the pointer leaves the line.
    if (press_ == Press::None) {
        setCursor(onPitchLine(x) ? Qt::SizeHorCursor : Qt::CrossCursor);
    }
    if (gestures_.hovered) {
        gestures_.hovered(audioAtX(x));
    }
}

void ScopeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (press_ == Press::Clicked) {
        // The place is fixed now because the timer fires later, when the span may have moved.
        clickAudio_ = audioAtX(event->position().x());
        pendingClick_.start(QApplication::doubleClickInterval());
    } else if (press_ == Press::DraggingPitch && gestures_.pitchDropped) {
        gestures_.pitchDropped();
    }
    press_ = Press::None;
}

void ScopeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The first release of the pair has started the timer; stopping it drops that click. Clearing
    // press_ keeps the second release from starting another.
    pendingClick_.stop();
    press_ = Press::None;
    if (gestures_.wholeSpan) {
        gestures_.wholeSpan();
    }
}

void ScopeView::wheelEvent(QWheelEvent* event) {
    // Qt counts 120 to a notch; finer wheels send less, so notches can be a fraction.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        if (gestures_.zoomed) {
            // The power makes steps multiply: two notches zoom by 1.5625, one back by 0.8, and
            // half a notch by about 1.12.
            gestures_.zoomed(audioAtX(event->position().x()), std::pow(kZoomPerNotch, notches));
        }
    } else if (gestures_.panned) {
        // The sense in the product keeps the wheel's direction on screen the same whichever way
        // audio runs.
        gestures_.panned(scene_.sense() * notches * kPanPerNotch * scene_.span.width());
    }
    event->accept();
}

void ScopeView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (gestures_.hovered) {
        // An empty value tells the listener that the pointer is over no frequency.
        gestures_.hovered(std::nullopt);
    }
}
