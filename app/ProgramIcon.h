// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon: a small transceiver with a spectrum on its display and a tuning knob, in the
// sixteen colours of the classic palette. The main window and the About window show the same picture.
QPixmap ProgramIconPixmap(int size);
QIcon ProgramIcon();
