// Tavik: controls a Tavik HF transceiver over its serial CAT line.
#include "Program.h"
#include "ProgramIcon.h"
#include "StartUp.h"
#include "platform/QtDialogs.h"
#include "platform/SerialPort.h"
#include "platform/WaveIn.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavik"));
    QApplication::setWindowIcon(ProgramIcon());
    // The connection's boxes show before the main window; closing one must not end the program.
    // The main window's close ends it, through Exit.
    QApplication::setQuitOnLastWindowClosed(false);
    Program program(std::make_unique<QtSerialPort>(), std::make_unique<QtDialogs>(),
                    std::make_unique<PulseWaveIn>());
    StartUp(program);
    return QApplication::exec();
}
