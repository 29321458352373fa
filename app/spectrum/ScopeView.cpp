// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr double kPitchGrip = 4;       // pixels either side of the pitch line that take hold of it
constexpr double kZoomPerNotch = 1.25;
constexpr double kPanPerNotch = 0.1;   // of the span
constexpr double kLabelSpacing = 110;  // pixels between frequency labels, at least

const QColor kPassbandShade(90, 160, 255, 46);
const QColor kPassbandEdge(120, 180, 255, 150);
const QColor kPitchColour(255, 90, 90, 220);
const QColor kGridColour(255, 255, 255, 40);
const QColor kLabelColour(220, 220, 220);

}  // namespace

ScopeView::ScopeView(const ScopeScene& scene, ScopeGestures& gestures, QWidget* parent)
    : QWidget(parent), scene_(scene), gestures_(gestures) {
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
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
        const double left = xOfAudio(scene_.passband->low);
        const double right = xOfAudio(scene_.passband->high);
        const QRectF band(QPointF(std::min(left, right), 0), QPointF(std::max(left, right), height()));
        painter.fillRect(band, kPassbandShade);
        painter.setPen(QPen(kPassbandEdge, 1));
        painter.drawLine(QPointF(left, 0), QPointF(left, height()));
        painter.drawLine(QPointF(right, 0), QPointF(right, height()));
    }
    if (scene_.pitch) {
        const double x = xOfAudio(*scene_.pitch);
        painter.setPen(QPen(kPitchColour, 1, Qt::DashLine));
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
}

void ScopeView::paintFrequencyGrid(QPainter& painter, bool labels) const {
    const double low = scene_.axisAt(audioAtX(0));
    const double high = scene_.axisAt(audioAtX(width()));
    const AxisTicks ticks = TicksFor(std::abs(high - low), width(), kLabelSpacing);
    const QFontMetrics metrics(painter.font());
    for (const double tick : TickFrequencies(std::min(low, high), std::max(low, high), ticks.step)) {
        const double audio = scene_.mapping ? scene_.mapping->audioAt(tick) : tick;
        const double x = xOfAudio(audio);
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

bool ScopeView::onPitchLine(double x) const {
    return scene_.pitch && std::abs(x - xOfAudio(*scene_.pitch)) <= kPitchGrip;
}

void ScopeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const double x = event->position().x();
    press_ = onPitchLine(x) ? Press::DraggingPitch : Press::Clicked;
    pressX_ = lastX_ = x;
}

void ScopeView::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x();
    if (press_ == Press::Clicked && std::abs(x - pressX_) >= QApplication::startDragDistance()) {
        press_ = Press::Panning;
    }
    if (press_ == Press::Panning && gestures_.panned && width() > 0) {
        gestures_.panned(-scene_.sense() * (x - lastX_) * scene_.span.width() / width());
    } else if (press_ == Press::DraggingPitch && gestures_.pitchDragged) {
        gestures_.pitchDragged(audioAtX(x));
    }
    lastX_ = x;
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
    pendingClick_.stop();
    press_ = Press::None;
    if (gestures_.wholeSpan) {
        gestures_.wholeSpan();
    }
}

void ScopeView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        if (gestures_.zoomed) {
            gestures_.zoomed(audioAtX(event->position().x()), std::pow(kZoomPerNotch, notches));
        }
    } else if (gestures_.panned) {
        gestures_.panned(scene_.sense() * notches * kPanPerNotch * scene_.span.width());
    }
    event->accept();
}

void ScopeView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (gestures_.hovered) {
        gestures_.hovered(std::nullopt);
    }
}
