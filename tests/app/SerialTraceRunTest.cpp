// SPDX-License-Identifier: GPL-3.0-or-later
// The serial trace in the whole program: a short run traced against what the simulated radio received
// and answered, a trace file that cannot be opened, and where the trace goes.
#include "CommandLine.h"
#include "ProgramRig.h"
#include "StartUp.h"
#include "TavikWindow.h"
#include "TraceLines.h"
#include "platform/SerialTrace.h"
#include "radio/MemoryRoutines.h"

#include <gtest/gtest.h>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>

namespace {

// The connection, the status poll on its timer, and the memory list: every command the radio logged is
// a ">" line, in order, and the "<" lines hold every answer it gave, in order, whichever way the reads
// divided them.
TEST(SerialTraceRunTest, EveryCommandAndAnswerOfAShortRunIsTracedInOrder) {
    QTemporaryDir dir;
    const QString trace = dir.filePath("cat-trace.txt");
    ProgramRig rig({}, nullptr, trace);
    rig.connect();
    rig.program->link.startPolling();
    ASSERT_TRUE(ProgramRig::waitFor([&rig] {
        const std::vector<std::string> commands = rig.sim.commands();
        return std::count(commands.begin(), commands.end(), "IF;") >= 2;
    }));
    rig.program->link.stopPolling();
    rig.onLink([](RadioLink& link) { ReadMemoryList(link, [] { return false; }); });
    const std::vector<std::string> commands = rig.sent();
    ASSERT_GT(commands.size(), 100u);

    // The simulator answers each command by Answer() on its state, which nothing else changed here.
    radiosim::RadioModel radio = radiosim::InitialRadio();
    std::string answers;
    std::vector<std::string> sent;
    for (const std::string& command : commands) {
        answers += radiosim::Answer(radio, command);
        sent.push_back(EscapeTraceText(command));
    }
    const std::vector<TraceLine> lines = ReadTraceLines(trace.toStdString());
    EXPECT_EQ(TraceTexts(lines, '>'), sent);
    std::string read;
    for (const std::string& text : TraceTexts(lines, '<')) {
        read += text;
    }
    EXPECT_EQ(read, EscapeTraceText(answers));
    EXPECT_TRUE(TimesNeverGoBack(lines));
    EXPECT_EQ(rig.dialogs->messages(), QStringList{"Radio Model Tavik Located!"});
}

TEST(SerialTraceRunTest, AFileThatCannotBeOpenedIsToldAndTheProgramRunsWithoutATrace) {
    QTemporaryDir dir;
    const QString trace = dir.filePath("absent/cat-trace.txt");
    ProgramRig rig({}, nullptr, trace);
    EXPECT_EQ(rig.dialogs->messages(),
              QStringList{"The serial trace " + trace +
                          " cannot be written: No such file or directory.\nTavik runs without a trace."});
    EXPECT_EQ(rig.dialogs->titles(), QStringList{"Tavik"});
    EXPECT_EQ(rig.program->port.get(), rig.port);  // the port itself, untraced

    rig.connect();
    EXPECT_EQ(rig.program->link.report().state, LinkState::Linked);
    EXPECT_FALSE(QFile::exists(trace));
}

TEST(SerialTraceRunTest, TheCommandLineWinsOverTheSetting) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("tavik.ini"), QSettings::IniFormat);
    struct Case {
        QStringList arguments;
        QString setting;
        QString file;
    };
    for (const Case& c : {
             Case{{"tavik"}, {}, {}},
             Case{{"tavik"}, "cat-trace.txt", "cat-trace.txt"},
             Case{{"tavik", "--trace", "/tmp/run.txt"}, {}, "/tmp/run.txt"},
             Case{{"tavik", "--trace", "/tmp/run.txt"}, "cat-trace.txt", "/tmp/run.txt"},
         }) {
        settings.remove("trace/file");
        if (!c.setting.isEmpty()) {
            settings.setValue("trace/file", c.setting);
        }
        EXPECT_EQ(SerialTraceFileName(ParseCommandLine(c.arguments), settings), c.file)
            << c.arguments.join(' ').toStdString() << " with " << c.setting.toStdString();
    }
}

}  // namespace
