// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each argument list asks for, the launcher's folder, and entering the folder
// the program then works in (where its TAVIK.CFG lands).
#include "CommandLine.h"
#include "ScriptedDialogs.h"
#include "config/Configuration.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using Action = CommandLine::Action;

// Each row is parsed on its own and compared in full. Two rows fix precedence: "-h --folder /x"
// shows the help and leaves the folder empty, while "--help -x" fails, so a bad option outweighs a
// request for help.
TEST(CommandLineTest, WhatEachArgumentListAsksFor) {
    struct Case {
        QStringList arguments;
        Action action;
        QString folder;
        bool launcher;
        QString text;  // all of it, or its beginning for the help and the version
    };
    // The leading newline ends the error's own line, so an expected failure text is the message, a
    // line break and then this hint.
    const QString tryHelp = QStringLiteral("\nTry 'tavik --help' for more information.\n");
    // Each element spells out Case because a bare braced list gives the range-for no type to
    // deduce.
    for (const Case& c : {
             // The first argument is the program's name, as in argv, and asks for nothing.
             Case{{"tavik"}, Action::Run, {}, false, {}},
             Case{{"tavik", "--folder", "/srv/radio"}, Action::Run, "/srv/radio", false, {}},
             Case{{"tavik", "--folder=/srv/radio"}, Action::Run, "/srv/radio", false, {}},
             Case{{"tavik", "--launcher"}, Action::Run, {}, true, {}},
             Case{{"tavik", "--help"}, Action::ShowHelp, {}, false, "Usage: tavik [OPTION]...\n"},
             Case{{"tavik", "-h", "--folder", "/x"},
                  Action::ShowHelp,
                  {},
                  false,
                  "Usage: tavik [OPTION]...\n"},
             Case{{"tavik", "--version"}, Action::ShowVersion, {}, false, "tavik (Tavik) 1.0\n"},
             Case{{"tavik", "--bogus"}, Action::Fail, {}, false, "tavik: Unknown option 'bogus'." + tryHelp},
             Case{{"tavik", "--help", "-x"}, Action::Fail, {}, false, "tavik: Unknown option 'x'." + tryHelp},
             Case{{"tavik", "--folder"},
                  Action::Fail,
                  {},
                  false,
                  "tavik: Missing value after '--folder'." + tryHelp},
             Case{
                 {"tavik", "--folder="}, Action::Fail, {}, false, "tavik: --folder needs a folder" + tryHelp},
             Case{{"tavik", "TAVIK.CFG"},
                  Action::Fail,
                  {},
                  false,
                  "tavik: unexpected argument 'TAVIK.CFG'" + tryHelp},
             Case{{"tavik", "--launcher", "--folder", "/x"},
                  Action::Fail,
                  {},
                  false,
                  "tavik: --folder and --launcher each choose the working folder; give one" + tryHelp},
         }) {
        const std::string name = c.arguments.join(' ').toStdString();
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << name;
        EXPECT_EQ(line.folder, c.folder) << name;
        EXPECT_EQ(line.launcher, c.launcher) << name;
        // Help and version text run on past what the row holds, so the beginning is enough. Other
        // rows compare the whole text, which for Run must be empty.
        if (c.action == Action::ShowHelp || c.action == Action::ShowVersion) {
            EXPECT_TRUE(line.text.startsWith(c.text)) << name;
        } else {
            EXPECT_EQ(line.text, c.text) << name;
        }
        // A command line that cannot be understood exits with 2; the other actions in the table,
        // Run included, give 0.
        EXPECT_EQ(line.exitStatus(), c.action == Action::Fail ? 2 : 0) << name;
    }
}

// --share takes the port alone (on the loopback address), ADDRESS:PORT or the address alone; a bad one
// ends with what was wrong. A bare number is a port: 0 is none, and never the address 0.0.0.0.
TEST(CommandLineTest, ShareNamesWhereTheServerListens) {
    // Without the option there is no address at all, rather than a default one, so a plain start
    // is told apart from a request to share.
    EXPECT_EQ(ParseCommandLine({"tavik"}).share, std::nullopt);
    EXPECT_EQ(ParseCommandLine({"tavik", "--share", "45882"}).share->text(), "127.0.0.1:45882");
    EXPECT_EQ(ParseCommandLine({"tavik", "--share", "127.0.0.1:4600"}).share->text(), "127.0.0.1:4600");
    // Nothing before the colon means the loopback address, the same as giving the port alone.
    EXPECT_EQ(ParseCommandLine({"tavik", "--share=:4533"}).share->text(), "127.0.0.1:4533");
    // An address alone gets the port 4532. The dots keep it from being read as a bare port number.
    EXPECT_EQ(ParseCommandLine({"tavik", "--share=0.0.0.0"}).share->text(), "0.0.0.0:4532");
    const CommandLine wrong = ParseCommandLine({"tavik", "--share", "127.0.0.1:99999"});
    EXPECT_EQ(wrong.action, Action::Fail);
    EXPECT_EQ(wrong.text, "tavik: --share: '99999' is not a TCP port (1 to 65535)\n"
                          "Try 'tavik --help' for more information.\n");
    EXPECT_EQ(ParseCommandLine({"tavik", "--share", "0"}).text,
              "tavik: --share: '0' is not a TCP port (1 to 65535)\n"
              "Try 'tavik --help' for more information.\n");
    EXPECT_EQ(ParseCommandLine({"tavik", "--share"}).action, Action::Fail);
}

// --web reads its address as --share does, on the remote station's own port when it names none.
// --web-passphrase works in the folder chosen and ends; it runs nothing else, so it comes alone.
TEST(CommandLineTest, WebNamesWhereTheRemoteStationListensAndWebPassphraseStandsAlone) {
    EXPECT_EQ(ParseCommandLine({"tavik"}).web, std::nullopt);
    EXPECT_EQ(ParseCommandLine({"tavik", "--web", "8080"}).web->text(), "127.0.0.1:8080");
    // The default port here is 8073, where --share with the same address gives 4532, so the two
    // servers do not collide when neither names a port.
    EXPECT_EQ(ParseCommandLine({"tavik", "--web=0.0.0.0"}).web->text(), "0.0.0.0:8073");
    // The brackets separate the colons of an IPv6 address from the one before the port, and the
    // address's own text puts them back.
    EXPECT_EQ(ParseCommandLine({"tavik", "--web", "[::1]:8443"}).web->text(), "[::1]:8443");
    // A host name is refused even with a good port, because the address must be numeric.
    EXPECT_EQ(ParseCommandLine({"tavik", "--web", "radio.local:80"}).text,
              "tavik: --web: 'radio.local' is not an IP address\n"
              "Try 'tavik --help' for more information.\n");

    // Choosing the folder is still allowed, since the passphrase is set in that folder; --launcher
    // must survive in the result beside the action.
    const CommandLine set = ParseCommandLine({"tavik", "--launcher", "--web-passphrase"});
    EXPECT_EQ(set.action, Action::SetWebPassphrase);
    EXPECT_TRUE(set.launcher);
    EXPECT_EQ(set.exitStatus(), 0);
    const CommandLine both = ParseCommandLine({"tavik", "--web-passphrase", "--web", "8080"});
    EXPECT_EQ(both.action, Action::Fail);
    EXPECT_EQ(both.text, "tavik: --web-passphrase sets the passphrase and exits; give it alone (with --folder or "
                         "--launcher)\nTry 'tavik --help' for more information.\n");
}

// Each option on a line of its own, the descriptions in one column.
TEST(CommandLineTest, TheHelpListsEveryOptionInOneColumn) {
    const QStringList lines = ParseCommandLine({"tavik", "--help"}).text.split('\n');
    // A negative column means no option has been measured yet, so the first one sets the column
    // instead of being compared.
    qsizetype column = -1;
    for (const char* option : {"  -h, --help  ", "      --version  ", "      --folder=DIR  ",
                               "      --launcher  ", "      --trace=FILE  ", "      --share=[ADDRESS:]PORT  ",
                               "      --web=[ADDRESS:]PORT  ", "      --web-passphrase  "}) {
        // The trailing spaces belong to the match: without them "--web" could also find the line
        // of "--web-passphrase".
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [option](const QString& text) { return text.startsWith(option); });
        // This has to stop the test, because the line is dereferenced next.
        ASSERT_NE(line, lines.end()) << option;
        // The search starts just past the option's text, so the first character found that is not
        // a space begins the description, however wide the gap.
        const qsizetype description =
            line->indexOf(QRegularExpression("\\S"), QString::fromLatin1(option).size());
        EXPECT_TRUE(column < 0 || description == column) << option;
        column = description;
    }
}

// A relative name is taken where it was typed, before --folder moves the working folder.
TEST(CommandLineTest, TheTraceFileIsNamedFromTheFolderTavikStartedIn) {
    struct Case {
        QStringList arguments;
        QString trace;
        QString error;
    };
    const QString tryHelp = QStringLiteral("\nTry 'tavik --help' for more information.\n");
    for (const Case& c : {
             Case{{"tavik", "--trace", "/tmp/cat.txt"}, "/tmp/cat.txt", {}},
             Case{{"tavik", "--trace=cat.txt", "--folder", "/srv/radio"},
                  QDir::current().filePath("cat.txt"),
                  {}},
             Case{{"tavik", "--trace="}, {}, "tavik: --trace needs a file" + tryHelp},
             Case{{"tavik", "--trace"}, {}, "tavik: Missing value after '--trace'." + tryHelp},
         }) {
        // Parsing alone must fix the trace path. In the cat.txt row the result is under the
        // current folder although --folder names /srv/radio; resolved after the move, it would
        // land there instead.
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.trace, c.trace) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.text, c.error) << c.arguments.join(' ').toStdString();
    }
}

// The environment is passed in as a value, so the rows neither read nor alter the one the tests
// run in.
TEST(CommandLineTest, TheLauncherFolderFollowsXdgConfigHome) {
    struct Case {
        const char* name;
        std::optional<QString> xdgConfigHome;
        QString folder;
    };
    for (const Case& c :
         {Case{"set", "/cfg", "/cfg/tavik"}, Case{"set with a slash", "/cfg/", "/cfg/tavik"},
          Case{"unset", std::nullopt, "/home/op/.config/tavik"}, Case{"empty", "", "/home/op/.config/tavik"},
          Case{"relative, which the standard ignores", "cfg", "/home/op/.config/tavik"}}) {
        QProcessEnvironment environment;
        environment.insert("HOME", "/home/op");
        // A row with no value leaves the variable out, while the empty row sets it to an empty
        // string. These are different inputs that must both fall back to .config under HOME.
        if (c.xdgConfigHome) {
            environment.insert("XDG_CONFIG_HOME", *c.xdgConfigHome);
        }
        EXPECT_EQ(LauncherFolder(environment), c.folder) << c.name;
    }
}

// Restores the working folder the test started in.
class WorkingFolderTest : public ::testing::Test {
protected:
    // TearDown runs before the fixture's members are destroyed, so the process has left dir_ by
    // the time QTemporaryDir removes it, and the next test starts from the usual folder.
    void TearDown() override { QDir::setCurrent(previous_); }

    // Names are built on dir_ and not on the working folder, so they still point to the same place
    // after a test has moved.
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    QTemporaryDir dir_;

private:
    // Read while the fixture is being built, before a test body can change the working folder.
    QString previous_ = QDir::currentPath();
};

TEST_F(WorkingFolderTest, TheLauncherMakesItsFolderAndTheConfigurationLandsThere) {
    // HOME is left out, so XDG_CONFIG_HOME alone decides the place. Neither config nor
    // config/tavik exists yet, so both levels have to be made.
    QProcessEnvironment environment;
    environment.insert("XDG_CONFIG_HOME", path("config"));
    const CommandLine line = ParseCommandLine({"tavik", "--launcher"});
    EXPECT_EQ(EnterWorkingFolder(line, environment), std::nullopt);
    const QString folder = path("config/tavik");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, and then the two spellings would differ for one folder.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());

    CommParams comm;
    WaveFormat wave;
    ScriptedDialogs dialogs;
    // The configuration is given no path, so where its file lands shows which folder the program
    // really works in.
    Configuration configuration(comm, wave, dialogs);
    configuration.LoadConfiguration();
    ASSERT_TRUE(configuration.SaveConfiguration());
    // The exact size is part of the check: a change to what is saved that alters the file's length
    // fails here.
    EXPECT_EQ(QFileInfo(QDir(folder).filePath("TAVIK.CFG")).size(), 5146);
    // A first start has no file to load, and that must not put a box before the operator.
    EXPECT_TRUE(dialogs.shown.empty());

    // A second start finds the folder there and keeps what it holds.
    QDir::setCurrent(dir_.path());
    // The working folder was moved away just before, so this call has to enter the folder again;
    // the relative name below then finds the file saved by the first start.
    EXPECT_EQ(EnterWorkingFolder(line, environment), std::nullopt);
    EXPECT_TRUE(QFile::exists("TAVIK.CFG"));
}

TEST_F(WorkingFolderTest, FoldersThatCannotBeWorkedIn) {
    // One plain file serves two rows: named directly it is not a folder, and as the configuration
    // home it keeps a folder from being created beneath it.
    QFile file(path("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QProcessEnvironment environment;
    environment.insert("XDG_CONFIG_HOME", path("plain-file"));
    struct Case {
        QStringList arguments;
        QString error;
    };
    // The launcher row's text stops after the colon, since the reason that follows is not fixed
    // here; this is why the errors are compared by their beginning.
    for (const Case& c : {
             Case{{"tavik", "--folder", path("absent")},
                  "tavik: cannot work in " + path("absent") + ": no such folder\n"},
             Case{{"tavik", "--folder", path("plain-file")},
                  "tavik: cannot work in " + path("plain-file") + ": not a folder\n"},
             Case{{"tavik", "--launcher"},
                  "tavik: cannot create the folder " + path("plain-file/tavik") + ": "},
         }) {
        const QString before = QDir::currentPath();
        const std::optional<QString> error = EnterWorkingFolder(ParseCommandLine(c.arguments), environment);
        ASSERT_TRUE(error.has_value()) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(error->startsWith(c.error)) << error->toStdString();
        // A refusal must leave the working folder alone, or relative names used afterwards would
        // resolve somewhere else.
        EXPECT_EQ(QDir::currentPath(), before);
    }
    // The folder asked for, and no folder at all, which keeps the one the program started in.
    const QString before = QDir::currentPath();
    // The environment still holds the unusable configuration home. Without --launcher it must not
    // matter, so this succeeds.
    EXPECT_EQ(EnterWorkingFolder(ParseCommandLine({"tavik"}), environment), std::nullopt);
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(EnterWorkingFolder(ParseCommandLine({"tavik", "--folder", dir_.path()}), environment),
              std::nullopt);
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(dir_.path()).canonicalFilePath());
}

}  // namespace
