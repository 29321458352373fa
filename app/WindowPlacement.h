// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>

#include <optional>
#include <vector>

// Where a window's frame goes on the desktop, as pure functions of the screens' usable rectangles (the
// primary screen first), so that each case can be shown in a table without a display.

// A frame wholly on the screens stays where it is, even across two of them. Any other frame moves, whole,
// onto the screen that holds the largest part of it, or onto the nearest screen when none holds any of
// it (a window saved on a screen that is gone). A frame larger than that screen goes to its top left, so
// its title bar stays within reach. Without screens the frame stays.
QPoint KeepOnScreen(const std::vector<QRect>& screens, const QRect& frame);

// The first place of a window whose built layout wants the frame `wanted`. The layout leaves the main
// window `room` pixels from the top of its frame to the first row of windows under it; a taller frame
// moves the window down by the difference, as it does every other, so the windows keep their places
// to each other. There it stays, kept on a screen, unless its frame would then cover the main window's
// frame (the main window stands elsewhere); then it goes just below the main window, or else beside it
// (right, left) or above it, whichever first clears it on a screen. A screen too small for any of these
// keeps the window where KeepOnScreen puts it. A null `mainFrame` is no main window.
QPoint FirstPlace(const std::vector<QRect>& screens, const QRect& mainFrame, int room, const QRect& wanted);

// A saved position or size as the settings file holds it. Anything else (text, a point where a size
// belongs, coordinates no desktop has, an empty size) is no saved value.
std::optional<QPoint> ReadSavedPosition(const QVariant& value);
std::optional<QSize> ReadSavedSize(const QVariant& value);
