// SPDX-License-Identifier: GPL-3.0-or-later
// Tavik: controls a Tavik HF transceiver over its serial CAT line.
#include "CommandLine.h"
#include "FolderLock.h"
#include "Program.h"
#include "ProgramIcon.h"
#include "StartUp.h"
#include "TavikWindow.h"
#include "config/Settings.h"
#include "platform/QtDialogs.h"
#include "platform/SerialPort.h"
#include "platform/TerminationSignals.h"
#include "platform/WaveIn.h"
#include "share/RadioSharing.h"
#include "web/PassphraseCommand.h"
#include "web/RemoteAccess.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // --help and --version answer before Qt looks for a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine line = ParseCommandLine(arguments);
    if (line.action != CommandLine::Action::Run && line.action != CommandLine::Action::SetWebPassphrase) {
        std::fputs(line.text.toLocal8Bit().constData(),
                   line.action == CommandLine::Action::Fail ? stderr : stdout);
        return line.exitStatus();
    }
    if (const auto error = EnterWorkingFolder(line, QProcessEnvironment::systemEnvironment())) {
        std::fputs(error->toLocal8Bit().constData(), stderr);
        return 1;
    }
    // Without a display: it reads standard input and ends.
    if (line.action == CommandLine::Action::SetWebPassphrase) {
        const QCoreApplication app(argc, argv);
        return SetWebPassphrase();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavik"));
    // Lets a Wayland dock match the window to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavik.tavik"));
    QApplication::setWindowIcon(ProgramIcon());
    // The connection's boxes show before the main window; closing one must not end the program.
    // The main window's close ends it, through Exit.
    QApplication::setQuitOnLastWindowClosed(false);
    FolderLock folder;
    if (!folder.claim()) {
        std::fputs((folder.refusal() + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        QtDialogs().message(folder.refusal(), QStringLiteral("Tavik"), Dialogs::Buttons::Ok);
        return 1;
    }
    auto dialogs = std::make_unique<QtDialogs>();
    // The trace, when asked for, wraps the port before the link is built around it. The settings file is
    // only read here; the program's Settings own it.
    const QString traceFile = [&line] {
        QSettings file(Settings::kFileName, QSettings::IniFormat);
        return SerialTraceFileName(line, file);
    }();
    auto port = TraceSerialPort(std::make_unique<QtSerialPort>(), traceFile, *dialogs);
    Program program(std::move(port), std::move(dialogs), std::make_unique<PulseWaveIn>());
    // Ctrl+C in the terminal, a shutdown or a closed terminal end the run as Exit does.
    const TerminationSignals termination([&program] { program.exit(); });
    StartUp(program);
    program.sharing->StartSharing(line.share);
    program.remote->StartRemote(line.web);
    return QApplication::exec();
}
