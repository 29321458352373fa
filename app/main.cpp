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
    Program program(std::make_unique<QtSerialPort>(), std::make_unique<QtDialogs>(),
                    std::make_unique<PulseWaveIn>());
    StartUp(program);
    return QApplication::exec();
}
