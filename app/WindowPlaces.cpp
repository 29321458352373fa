// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlaces.h"

#include "WindowPlacement.h"
#include "config/Settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace {

// The usable part of every screen (without panels and docks), the primary first.
std::vector<QRect> ScreenAreas() {
    std::vector<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        areas.push_back(primary->availableGeometry());
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) {
            areas.push_back(screen->availableGeometry());
        }
    }
    return areas;
}

// The largest width and height of a screen: a saved size is held within them.
QSize LargestScreen(const std::vector<QRect>& screens) {
    QSize largest;
    for (const QRect& screen : screens) {
        largest = largest.expandedTo(screen.size());
    }
    return largest;
}

QString KeyOf(const QWidget& window, const char* value) {
    return QStringLiteral("windows/%1/%2").arg(window.objectName(), QLatin1String(value));
}

bool Resizable(const QWidget& window) {
    return window.minimumSize() != window.maximumSize();
}

// The frame around a shown window; none for one that was never shown, or on a desktop without frames.
QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

}  // namespace

WindowPlaces::WindowPlaces(Settings& settings) : settings_(settings) {}

void WindowPlaces::setMainWindow(QWidget& main, int room) {
    main_ = &main;
    room_ = room;
}

void WindowPlaces::watch(QWidget& window) {
    if (!restore(window)) {
        placeFirst(window);
    }
    window.installEventFilter(this);
}

// The saved position is the frame's top left, which is what moving a window not yet shown sets. A size
// larger than every screen is read as the largest, and so kept when the window hides; a size saved for a
// window that keeps none is dropped.
bool WindowPlaces::restore(QWidget& window) {
    QSettings& values = settings_.values();
    if (!Resizable(window)) {
        values.remove(KeyOf(window, "size"));
    }
    const std::optional<QPoint> position = ReadSavedPosition(values.value(KeyOf(window, "position")));
    if (!position) {
        return false;
    }
    const std::vector<QRect> screens = ScreenAreas();
    if (Resizable(window)) {
        if (const std::optional<QSize> size = ReadSavedSize(values.value(KeyOf(window, "size")))) {
            window.resize(screens.empty() ? *size : size->boundedTo(LargestScreen(screens)));
        }
    }
    const QSize frame = window.size().grownBy(main_ ? FrameMargins(*main_) : QMargins());
    window.move(KeepOnScreen(screens, QRect(*position, frame)));
    return true;
}

// A window not yet shown has no frame of its own: the main window's, when it has one, stands for it.
void WindowPlaces::placeFirst(QWidget& window) {
    if (main_ == nullptr || main_ == &window) {
        window.move(KeepOnScreen(ScreenAreas(), QRect(window.pos(), window.size())));
        return;
    }
    const QSize frame = window.size().grownBy(FrameMargins(*main_));
    window.move(FirstPlace(ScreenAreas(), main_->frameGeometry(), room_, QRect(window.pos(), frame)));
}

void WindowPlaces::keep(const QWidget& window) {
    QSettings& values = settings_.values();
    values.setValue(KeyOf(window, "position"), window.pos());
    if (Resizable(window)) {
        values.setValue(KeyOf(window, "size"), window.size());
    }
}

// Hidden by the program or the operator, or closed; a window minimised to the task bar keeps its place.
bool WindowPlaces::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
        keep(*static_cast<QWidget*>(watched));
        settings_.save();
    }
    return QObject::eventFilter(watched, event);
}
