// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-icon: writes the program's icon, as ProgramIcon draws it, as PNG files for the desktop's icon
// theme: OUTDIR/NxN/apps/tavik.png for each size N given. The build runs it on the offscreen platform.
#include "ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: tavik-icon OUTDIR SIZE...\n", stderr);
        return 2;
    }
    const QDir out(arguments[1]);
    for (const QString& size : arguments.mid(2)) {
        bool number = false;
        const int pixels = size.toInt(&number);
        if (!number || pixels < 1) {
            std::fprintf(stderr, "tavik-icon: not a size: %s\n", qPrintable(size));
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(pixels);
        const QString file = out.filePath(folder + QStringLiteral("/tavik.png"));
        if (!out.mkpath(folder) || !ProgramIconPixmap(pixels).save(file, "PNG")) {
            std::fprintf(stderr, "tavik-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
