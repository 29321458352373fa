// SPDX-License-Identifier: GPL-3.0-or-later
// A child for the crash-safe saving test: in the folder given, saves the configuration for ever, its
// channel-1 comment alternating between forty A's and forty B's, and says "saving" after the first save.
#include "config/ConfigRecord.h"
#include "config/Configuration.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <string>

namespace {

class SilentDialogs : public Dialogs {
public:
    Answer message(const QString& text, const QString&, Buttons) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFile(FileMode, const QString&, const QString&) override { return std::nullopt; }
    bool choosePrinter(QPrinter&, const QString&) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        return 2;
    }
    CommParams comm;
    WaveFormat wave;
    SilentDialogs dialogs;
    Configuration configuration(comm, wave, dialogs);
    configuration.LoadConfiguration();
    for (long round = 0;; ++round) {
        SetFixedText(configuration.Record().ChannelComments[1], std::string(40, round % 2 == 0 ? 'B' : 'A'));
        if (!configuration.SaveConfiguration()) {
            return 1;
        }
        if (round == 0) {
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
