// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-makeconfig: writes the Tavik configuration file of the current folder so that it names a serial
// device, so that Tavik started in that folder talks to it (the demo points it at the simulated radio's pty).
// An existing file keeps all its settings; only the serial device changes.
#include "config/ConfigRecord.h"
#include "config/Configuration.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>

#include <iostream>

namespace {

// Reports on standard error; there is no one to ask.
class ConsoleDialogs : public Dialogs {
public:
    Answer message(const QString& text, const QString& title, Buttons) override {
        std::cerr << title.toStdString() << ": " << text.toStdString() << '\n';
        failed = true;
        return Answer::Cancel;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFile(FileMode, const QString&, const QString&) override {
        return std::nullopt;
    }
    bool choosePrinter(QPrinter&, const QString&) override {
        return false;
    }

    bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: tavik-makeconfig DEVICE\n"
                     "Writes TAVIK.CFG in this folder so that Tavik started here uses the serial DEVICE.\n";
        return 2;
    }
    CommParams comm;
    WaveFormat wave;
    ConsoleDialogs dialogs;
    Configuration configuration(comm, wave, dialogs);
    configuration.LoadConfiguration();
    comm.PortIndex = kNamedDevicePort;
    SetSerialDevicePath(configuration.Record(), argv[1]);
    if (dialogs.failed || !configuration.SaveConfiguration()) {
        return 1;
    }
    return 0;
}
