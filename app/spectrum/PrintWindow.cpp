// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintWindow.h"

#include "ProgramInfo.h"
#include "platform/Dialogs.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace {

// Returns false when the printer cannot be opened or the job fails to finish; PrintWidget turns
// either into the operator's message.
bool Render(QWidget& widget, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const QRect page = painter.viewport();
    const QSize size = widget.size().scaled(page.size(), Qt::KeepAspectRatio);
    // One factor serves both axes: a widget 1200 by 800 on a page 4800 by 6600 fits as 4800 by
    // 3200, so the scale is 4. The maximum keeps a widget of no width from dividing by zero.
    const double scale = static_cast<double>(size.width()) / std::max(widget.width(), 1);
    painter.scale(scale, scale);
    // Without DrawWindowBackground the widget's own background is left out.
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return painter.end();
}

}  // namespace

void PrintWidget(Dialogs& dialogs, QWidget& widget) {
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs.choosePrinter(printer, QStringLiteral("Print"))) {
        return;
    }
    if (!Render(widget, printer)) {
        const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        dialogs.message(QStringLiteral("The picture could not be printed to %1.").arg(where),
                        QString::fromLatin1(kProgramTitle));
    }
}
