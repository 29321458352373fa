// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class Settings;

// Keeps every window's place in the settings file, under "windows/<window name>": the position of its
// frame, and its size where the operator can resize it. A window opens at its saved place, kept on a
// visible screen; without one (its first run) at the place it was built with, moved down as a whole with
// the others as far as the main window's frame needs, and clear of it. A place is saved when its window is
// hidden or closed, and at exit for the windows still open; never while a window moves.
class WindowPlaces : public QObject {
public:
    explicit WindowPlaces(Settings& settings);

    // The window the others keep clear of on their first run. The built layout leaves it `room` pixels
    // from its top to the first row of windows under it.
    void setMainWindow(QWidget& main, int room);
    // Places a new window, before it is first shown, and keeps its place from now on.
    void watch(QWidget& window);
    // Takes the window's place now, for the next save.
    void keep(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool restore(QWidget& window);
    void placeFirst(QWidget& window);

    Settings& settings_;
    QPointer<QWidget> main_;
    int room_ = 0;
};
