// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

// Builders shared by the tool windows. Each creates one named control in its parent at a geometry
// already converted from twips, grown where its caption needs more room (FitCaption); a geometry of no size
// makes the control its own size (its size hint). Calling them in the window's creation order gives its
// tab order.

// The properties the program's key router reads: a window whose keys go to the main menu's shortcut keys
// before its controls see them, and one without them (the help window) where Ctrl+Q still ends the
// program, as File > Exit does: the one key desktop programs take to end them from any of their windows.
inline constexpr char kKeyPreviewProperty[] = "tavikKeyPreview";
inline constexpr char kQuitKeyProperty[] = "tavikQuitKey";
void EnableKeyPreview(QWidget& window);
void EnableQuitKey(QWidget& window);

// A modeless tool window with the main menu's shortcut keys, at its initial place (twips) with a fixed
// client area (twips), in a font small enough for the narrow controls of the layouts. The window is widened
// where its title bar would cut its caption (TitleBarWidth).
void SetUpToolWindow(QWidget& window, const char* name, const char* caption, int left, int top, int width,
                     int height);

// Names and places a control created by the caller.
template <typename Control>
Control* Place(Control* control, const char* name, const QRect& geometry) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

// The width a window needs for its title bar to show `title` whole. The bar is the window manager's: Qt
// knows its font but not its buttons, so room is kept for the icon and a button on either side of a
// title that may be centred, each about as wide as the bar is high.
int TitleBarWidth(const QString& title);

// Where the style draws a frame's title, in the frame's coordinates.
QRect FrameTitleRect(const QGroupBox& frame);

// The size a captioned control (label, frame, push button, check or option box) needs for the style to
// draw its caption whole in the control's font: the width the style asks for the text with its indicator,
// spacing and focus frame, or with a button's frame and margin; the height of the text's line (and a
// box's indicator) with what the style draws around it, so that a control in a tight column does not grow
// into the next row.
// Other controls need nothing.
QSize CaptionSize(const QWidget& control);

// Grows the control, from its top left corner, to CaptionSize where it is smaller; a control with room
// keeps its place and size. Run again after changing a control's font.
void FitCaption(QWidget* control);

QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
// When the frame is first shown, its controls move down together where the style would draw them over its
// title or border (a style may draw the title above the border), and the frame grows to hold them.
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
