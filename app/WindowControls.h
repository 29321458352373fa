#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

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

// Runs `chosen` whenever the option button becomes the selected one of its group, by a click or set by
// the program: the option button's click handler.
void OnChosen(QRadioButton* button, const std::function<void()>& chosen);
