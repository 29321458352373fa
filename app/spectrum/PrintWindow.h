// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Dialogs;
class QWidget;

// Prints `widget` as it looks, scaled to fit one page, to the printer or PDF file the operator picks in
// the print dialog. A printer that cannot be opened is told; a cancelled dialog prints nothing.
void PrintWidget(Dialogs& dialogs, QWidget& widget);
