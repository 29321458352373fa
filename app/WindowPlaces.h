#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
struct Program;

// Keeps every window's place in the settings file, under "windows/<window name>": the position of its
// frame, and its size where the operator can resize it. A window opens at its saved place, kept on a
// visible screen; without one (its first run) at the place it was built with, but clear of the main
// window. A place is saved when its window is hidden or closed, and at exit for the windows still open;
// never while a window moves.
class WindowPlaces : public QObject {
public:
    explicit WindowPlaces(Program& program);

    // The window the others keep clear of on their first run.
    void setMainWindow(QWidget& main);
    // Places a new window, before it is first shown, and keeps its place from now on.
    void watch(QWidget& window);
    // Takes the window's place now, for the next save.
    void keep(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool restore(QWidget& window);
    void placeFirst(QWidget& window);

    Program& program_;
    QPointer<QWidget> main_;
};
