// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "ProgramInfo.h"
#include "web/RemoteAccess.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

// Turns the argument list into a CommandLine value, then carries out its choice of working folder.
// ParseCommandLine registers the options held in Options, lets QCommandLineParser split the
// arguments and checks them in a fixed order, handing the first problem back through failure(). It
// prints nothing and changes no folder: the action and the text go back to the caller.
// EnterWorkingFolder is the separate second step, which changes the process's current directory,
// so a relative name that should mean the starting folder has to be resolved before it runs.
const QString kName = QStringLiteral("tavik");

// The version in the GNU manner: the name and version, then the copyright and the licences.
QString versionText() {
    return QStringLiteral("%1 (Tavik) %2\n%3\n"
                          "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                          "The FFT routines: GNU LGPL version 2.1 or later "
                          "<https://gnu.org/licenses/old-licenses/lgpl-2.1.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(kName, QString::fromLatin1(kProgramVersion), QString::fromLatin1(kProgramCopyright));
}

// Every option, in the order --help lists them.
struct Options {
    QCommandLineOption folder{QStringLiteral("folder"),
                              QStringLiteral("work in DIR: Tavik reads and writes its TAVIK.CFG there"),
                              QStringLiteral("DIR")};
    QCommandLineOption launcher{QStringLiteral("launcher"),
                                QStringLiteral("work in $XDG_CONFIG_HOME/tavik (~/.config/tavik), made when "
                                               "missing")};
    QCommandLineOption trace{
        QStringLiteral("trace"),
        QStringLiteral("write every exchange on the serial line to FILE, for a bug report"),
        QStringLiteral("FILE")};
    QCommandLineOption share{
        QStringLiteral("share"),
        QStringLiteral("share the radio as rigctld does: on PORT of 127.0.0.1, or on ADDRESS:PORT"),
        QStringLiteral("[ADDRESS:]PORT")};
    QCommandLineOption web{
        QStringLiteral("web"),
        QStringLiteral("open the remote station to browsers: on PORT of 127.0.0.1, or on ADDRESS:PORT"),
        QStringLiteral("[ADDRESS:]PORT")};
    QCommandLineOption webPassphrase{
        QStringLiteral("web-passphrase"),
        QStringLiteral("read the remote station's passphrase from standard input, keep its hash and exit")};
    // The short name comes first because optionSynopsis looks at the first name to choose the
    // indent.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("display this help and exit")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("output version information and exit")};

    // The pointers lead into this object, so the list is good only while the Options lives. An
    // option left out of it is neither known to the parser nor shown in the help.
    QList<const QCommandLineOption*> all() const {
        return {&folder, &launcher, &trace, &share, &web, &webPassphrase, &help, &version};
    }
};

// "-h, --help", "--folder=DIR": the option as --help shows it.
QString optionSynopsis(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names()) {
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    QString synopsis = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) {
        synopsis += QLatin1Char('=') + option.valueName();
    }
    // Long options line up under the long options of those with a short name.
    return option.names().constFirst().size() == 1 ? synopsis : QStringLiteral("    ") + synopsis;
}

QString helpText(const Options& options) {
    QString text = QStringLiteral(
        "Usage: tavik [OPTION]...\n"
        "Control a Tavik HF transceiver over its serial CAT line, and show the radio's audio\n"
        "as a spectrum and a waterfall.\n\n");
    // The first pass finds the widest synopsis and the second pads the others to it, so the
    // descriptions share one column. The widest now is "    --share=[ADDRESS:]PORT" with 26
    // characters; with two spaces on either side, descriptions start after 30.
    qsizetype width = 0;
    for (const QCommandLineOption* option : options.all()) {
        width = std::max(width, optionSynopsis(*option).size());
    }
    for (const QCommandLineOption* option : options.all()) {
        text += QStringLiteral("  %1  %2\n")
                    .arg(optionSynopsis(*option).leftJustified(width), option->description());
    }
    text += QStringLiteral(
        "\nWithout --folder or --launcher Tavik works in the folder it was started in. The desktop\n"
        "menu's entry starts it with --launcher.\n"
        "Help on the windows: the Help menu, or F1 in any window.\n");
    return text;
}

// Starts from a fresh CommandLine, so nothing gathered before the error reaches the caller, and
// the Fail action makes exitStatus() 2.
CommandLine failure(const QString& what) {
    CommandLine line;
    line.action = CommandLine::Action::Fail;
    // Both values go in with one arg() call, which substitutes in a single pass: a "%1" in what
    // the user typed stays as it is, where chained calls would replace it.
    line.text = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(kName, what);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    const Options options;
    QCommandLineParser parser;
    for (const QCommandLineOption* option : options.all()) {
        parser.addOption(*option);
    }
    // parse() reports errors as a return value, where process() would print them and end the
    // program itself. An unknown option or a missing value fails here, even when --help is given
    // too.
    if (!parser.parse(arguments)) {
        return failure(parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty()) {
        return failure(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    }
    CommandLine line;
    // Help wins over --version, and both return before the values below are checked, so "--help
    // --trace=" still shows the help.
    if (parser.isSet(options.help)) {
        line.action = CommandLine::Action::ShowHelp;
        line.text = helpText(options);
        return line;
    }
    if (parser.isSet(options.version)) {
        line.action = CommandLine::Action::ShowVersion;
        line.text = versionText();
        return line;
    }
    if (parser.isSet(options.trace)) {
        // The parser accepts "--trace=" as an option with an empty value, so that case has to be
        // refused here.
        if (parser.value(options.trace).isEmpty()) {
            return failure(QStringLiteral("--trace needs a file"));
        }
        // Before --folder moves the working folder: a relative name means where the operator typed it.
        line.trace = QFileInfo(parser.value(options.trace)).absoluteFilePath();
    }
    if (parser.isSet(options.share)) {
        const auto share = ReadShareAddress(parser.value(options.share));
        // The result is a variant: a QString in it is the reason for the refusal, and otherwise
        // std::get takes the address out.
        if (const QString* wrong = std::get_if<QString>(&share)) {
            return failure(QStringLiteral("--share: %1").arg(*wrong));
        }
        line.share = std::get<ShareAddress>(share);
    }
    if (parser.isSet(options.web)) {
        const auto web = ReadShareAddress(parser.value(options.web), RemoteAccess::kDefaultPort);
        if (const QString* wrong = std::get_if<QString>(&web)) {
            return failure(QStringLiteral("--web: %1").arg(*wrong));
        }
        line.web = std::get<ShareAddress>(web);
    }
    line.launcher = parser.isSet(options.launcher);
    if (parser.isSet(options.folder)) {
        // The conflict is found whatever the order of the two options on the command line.
        if (line.launcher) {
            return failure(
                QStringLiteral("--folder and --launcher each choose the working folder; give one"));
        }
        // The name is kept as typed. Whether the folder exists is found out only when
        // EnterWorkingFolder tries to enter it.
        line.folder = parser.value(options.folder);
        if (line.folder.isEmpty()) {
            return failure(QStringLiteral("--folder needs a folder"));
        }
    }
    if (parser.isSet(options.webPassphrase)) {
        // This check reads share, web and trace from the result, so it has to stay after the
        // blocks that fill them in. A folder choice is allowed because it decides whose settings
        // receive the hash.
        if (line.share || line.web || !line.trace.isEmpty()) {
            return failure(QStringLiteral("--web-passphrase sets the passphrase and exits; give it alone "
                                          "(with --folder or --launcher)"));
        }
        line.action = CommandLine::Action::SetWebPassphrase;
    }
    return line;
}

QString LauncherFolder(const QProcessEnvironment& environment) {
    QString config = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    // value() gives an empty string for an unset variable, so unset and empty are handled alike,
    // and a relative path is passed over too. With HOME=/home/op the result is then
    // /home/op/.config/tavik.
    if (config.isEmpty() || QDir::isRelativePath(config)) {
        const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
        config = QDir(home).filePath(QStringLiteral(".config"));
    }
    return QDir(config).filePath(kName);
}

std::optional<QString> EnterWorkingFolder(const CommandLine& line, const QProcessEnvironment& environment) {
    QString folder = line.folder;
    // ParseCommandLine never sets both choices; in a CommandLine filled in by other means,
    // launcher would win over folder.
    if (line.launcher) {
        folder = LauncherFolder(environment);
        std::error_code error;
        // Missing parents are made as well, and a folder that is already there is no error. The
        // error_code overload reports a file system failure in `error` instead of throwing.
        std::filesystem::create_directories(folder.toStdString(), error);
        if (error) {
            return QStringLiteral("%1: cannot create the folder %2: %3\n")
                .arg(kName, folder, QString::fromLocal8Bit(error.message()));
        }
    }
    // Neither option was given, so the process stays in the folder it was started in.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    if (!QDir::setCurrent(folder)) {
        const QFileInfo info(folder);
        // setCurrent() only says that it failed, so the reason is worked out afterwards by
        // elimination: a path that exists and is a folder is reported as a matter of permission.
        const QString reason = !info.exists()  ? QStringLiteral("no such folder")
                               : !info.isDir() ? QStringLiteral("not a folder")
                                               : QStringLiteral("permission denied");
        return QStringLiteral("%1: cannot work in %2: %3\n").arg(kName, folder, reason);
    }
    return std::nullopt;
}
