#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class LinkThread;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;
struct RadioState;

// Builders shared by the tool windows. Each creates one named control in its parent at a geometry
// already converted from twips; calling them in the window's creation order gives its tab order.

// A modeless tool window with the main menu's shortcut keys, at its initial place (twips) with a fixed
// client area (twips), in a font small enough for the narrow controls of the layouts.
void SetUpToolWindow(QWidget& window, const char* name, const char* caption, int left, int top, int width,
                     int height);

// Names and places a control created by the caller.
template <typename Control>
Control* Place(Control* control, const char* name, const QRect& geometry) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
QGroupBox* AddFrame(QWidget* parent, const char* name, const char* caption, const QRect& geometry);
QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry);
QCheckBox* AddCheck(QWidget* parent, const char* name, const char* caption, const QRect& geometry);
// Option buttons with one parent form one exclusive group.
QRadioButton* AddOption(QWidget* parent, const char* name, const char* caption, const QRect& geometry);
QScrollBar* AddBar(QWidget* parent, const char* name, const QRect& geometry, int minimum, int maximum,
                   int smallChange, int largeChange);

// Sets the bar to a value the radio reported, without running its change handler: the radio already has
// that value. A bar the operator holds, or a value outside its range, is left alone; false then.
bool MirrorBar(QScrollBar* bar, int value);

// The panels' controls take edits only while the radio is linked, so nothing done while the link is
// down is sent minutes later. Applies now and whenever the link's state changes; `ready` adds a
// condition of the window's own. Returns the function that applies it again, for when `ready` changes.
std::function<void()> EnableWhileLinked(QWidget& window, LinkThread& link, std::vector<QWidget*> controls,
                                        std::function<bool()> ready = {});

// Tells the link whether the window is shown, in the field of RadioState that the service pass reads.
void ReportShown(QWidget& window, LinkThread& link, bool RadioState::*shown);
