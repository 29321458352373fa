// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedDialogs.h"
#include "config/Configuration.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

namespace {

using Kind = ScriptedDialogs::Shown::Kind;

// Exercises Configuration on real files in a temporary folder, with scripted dialogs that supply
// the file choices and record what was shown. The fixture's comm and wave are the working copies:
// a load fills them from the record and a save takes them back into it. The tests change them or
// the record, load or save, and then compare file bytes, the current file name and the messages.
// Two guard classes make a save fail, through permissions or a size limit, to show that the old
// file survives.
const QString kSaveTitle = QStringLiteral("Select System Configuration File to Save");
const QString kReadTitle = QStringLiteral("Select System Configuration File to Read");

// The first 58 bytes of the file a default start writes on its first save: the signature, the capture
// format with FormatTag 1 and the serial parameters COM1, 4800 baud, 8 data bits, 1 stop bit, no parity.
const QByteArray kDefaultHeader = QByteArray("Tavik V1.0") + QByteArray(22, ' ') +
                                  QByteArray::fromHex("0100 0100 112b0000 112b0000 0100 0800") +
                                  QByteArray::fromHex("0000 0500 0400 0000 0200");

// A record with PortIndex 2 and 9600 baud, standing for settings saved earlier.
QByteArray SavedRecord() {
    // The port, the baud rate and the wave format differ from the defaults, so a test can tell a
    // loaded file from a fall back to them. The signature is not set here, and the loads below
    // still take the record.
    ConfigRecord record;
    record.Comm = CommParams{2, 6, 4, 0, 2};
    record.Wave = WaveFormat{1, 2, 22050, 88200, 4, 16};
    SetChannelComment(record, 5, QStringLiteral("saved"));
    return RecordBytes(record);
}

// Takes away the calling thread's power to override file permissions, which root has, so that
// permission bits stop it as they stop the operator; gives it back at the end.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        syscall(SYS_capget, &header_, saved_);
        // Version 3 of the capability interface spreads 64 bits over two structures. Both
        // capabilities dropped here are numbered below 32, so only the first structure changes.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Only the effective set is reduced. The permitted set keeps both capabilities, which is
        // what lets the destructor raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutPermissionOverride() { syscall(SYS_capset, &header_, saved_); }

private:
    // A process id of 0 means the calling thread, so the guard must end on the thread that made
    // it.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

// Files larger than `bytes` cannot be written while it lasts: a write fails part of the way through.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the code under test can report, so it has to be ignored before the limit is set.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. With the hard limit kept, a process without privileges
        // may raise the soft one again in the destructor.
        const rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler, so the default action is not in force
        // while the small limit still holds.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Each test runs in a fresh current directory, where "TAVIK.CFG" is looked for.
class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previousDir_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    // Runs before the fixture's members are destroyed, so the process has left the folder by the
    // time dir_ removes it.
    void TearDown() override { QDir::setCurrent(previousDir_); }

    static QByteArray fileBytes(const QString& name) {
        QFile file(name);
        // An ASSERT needs a function that returns void, so this is an EXPECT; a file that cannot
        // be opened records a failure and gives empty bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    static void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        // A failed ASSERT returns from this helper only; the calling test records the failure and
        // goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // The one message shown, which must name `fileName` (as an absolute path) and contain `reason`.
    void expectReported(const QString& fileName, const QString& reason) const {
        // Counts on exactly one message. Tests that went through a file dialog first drop its
        // entry from dialogs.shown, so that only the report is left to check.
        const QStringList messages = dialogs.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QFileInfo(fileName).absoluteFilePath()))
            << messages[0].toStdString();
        // Case is ignored because the system's own error texts may begin with a capital, as in
        // "Permission denied".
        EXPECT_TRUE(messages[0].contains(reason, Qt::CaseInsensitive)) << messages[0].toStdString();
        EXPECT_EQ(dialogs.titles().front(), QStringLiteral("Configuration"));
    }

    CommParams comm{};
    WaveFormat wave{};
    ScriptedDialogs dialogs;
    // Declared after comm, wave and dialogs because members are initialised in order of
    // declaration: the three it works on exist before it and outlive it.
    Configuration config{comm, wave, dialogs};

private:
    QTemporaryDir dir_;
    QString previousDir_;
};

// The parameter says whether an empty TAVIK.CFG exists before the load; both cases must end with
// the same file.
class DefaultStart : public ConfigurationTest, public testing::WithParamInterface<bool> {};

// A default start finds "TAVIK.CFG" empty or missing, silently takes the defaults and, with FormatTag set
// to 1 as start-up does, writes them on exit.
TEST_P(DefaultStart, FirstSaveWritesTheDefaults) {
    const bool fileExists = GetParam();
    if (fileExists) {
        writeFile(QStringLiteral("TAVIK.CFG"), {});
    }
    config.LoadConfiguration();
    EXPECT_EQ(comm, (CommParams{0, 5, 4, 0, 2}));
    // FormatTag is 0 because the defaults leave that field alone and nothing has set it yet; the
    // test sets it before saving.
    EXPECT_EQ(wave, (WaveFormat{0, 1, 11025, 11025, 1, 8}));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(QFileInfo::exists(QStringLiteral("TAVIK.CFG")), fileExists) << "a load never writes";

    wave.FormatTag = 1;
    ASSERT_TRUE(config.SaveConfiguration());
    // After the 58 bytes of header, the 5088 bytes for comments and message slots are zero, as
    // none was set.
    EXPECT_EQ(fileBytes(path(QStringLiteral("TAVIK.CFG"))), kDefaultHeader + QByteArray(5146 - 58, '\0'));
    EXPECT_TRUE(dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(EmptyOrMissing, DefaultStart, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Empty" : "Missing";
                         });

TEST_F(ConfigurationTest, SaveCopiesTheWorkingCopiesAndTheCommentsIn) {
    config.LoadConfiguration();
    comm = CommParams{3, 7, 3, 2, 0};
    wave = WaveFormat{1, 2, 44100, 176400, 4, 16};
    // Only the record is changed here, since comments have no working copy; the next save writes
    // them straight from it.
    SetChannelComment(config.Record(), 99, QStringLiteral("A comment of forty-five characters, too long!"));
    ASSERT_TRUE(config.SaveConfiguration());
    const QByteArray bytes = fileBytes(QStringLiteral("TAVIK.CFG"));
    // These 26 bytes are the 16 of the wave format and the 10 of the serial parameters. 176400 is
    // 0x0002b110 and so is stored as 10 b1 02 00.
    EXPECT_EQ(bytes.mid(32, 26),
              QByteArray::fromHex("0100 0200 44ac0000 10b10200 0400 1000 0300 0700 0300 0200 0000"));
    // The cut comes after 40 characters, so the last one here is a space of the text itself and
    // not padding.
    EXPECT_EQ(bytes.mid(58 + 99 * 40, 40), QByteArray("A comment of forty-five characters, too "));
    EXPECT_EQ(bytes.size(), 5146);
}

TEST_F(ConfigurationTest, LoadTakesTheFileAndCopiesTheWorkingCopiesOut) {
    writeFile(QStringLiteral("TAVIK.CFG"), SavedRecord());
    config.LoadConfiguration();
    EXPECT_EQ(comm, (CommParams{2, 6, 4, 0, 2}));
    EXPECT_EQ(wave, (WaveFormat{1, 2, 22050, 88200, 4, 16}));
    EXPECT_EQ(ChannelComment(config.Record(), 5), QStringLiteral("saved").leftJustified(40));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ConfigurationTest, ShortFileIsReadOverAZeroedRecord) {
    // Put in memory first, so that the empty comment after the load shows that the old record was
    // cleared and not merely overlaid.
    SetChannelComment(config.Record(), 5, QStringLiteral("in memory"));
    // Channel 5's comment lies at 58 + 5 * 40 = 258, far past the cut at 52, as do the data bits,
    // stop bits and parity that start there.
    writeFile(QStringLiteral("TAVIK.CFG"), SavedRecord().left(52));  // up to BaudIndex
    config.LoadConfiguration();
    EXPECT_EQ(comm, (CommParams{2, 6, 0, 0, 0}));
    EXPECT_EQ(wave, (WaveFormat{1, 2, 22050, 88200, 4, 16}));
    EXPECT_EQ(ChannelComment(config.Record(), 5), QString());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ConfigurationTest, LongerFileIsReadAsItsRecordAndKeepsItsTailOnSave) {
    // The tail is 25 characters repeated 8 times, 200 bytes, so the whole file is 5346 bytes long.
    const QByteArray tail = QByteArray("bytes of a later version ").repeated(8);
    writeFile(QStringLiteral("TAVIK.CFG"), SavedRecord() + tail);
    config.LoadConfiguration();
    EXPECT_EQ(comm, (CommParams{2, 6, 4, 0, 2}));

    comm.BaudIndex = 7;
    ASSERT_TRUE(config.SaveConfiguration());
    const QByteArray bytes = fileBytes(QStringLiteral("TAVIK.CFG"));
    ASSERT_EQ(bytes.size(), 5146 + tail.size());
    EXPECT_EQ(bytes.mid(50, 2), QByteArray::fromHex("0700"));
    // The save replaces the first 5146 bytes and carries over what followed them in the file.
    EXPECT_EQ(bytes.mid(5146), tail);
}

TEST_F(ConfigurationTest, UnreadableFileGivesTheDefaultsAndIsReported) {
    // A folder under the file's name cannot be read as a file even by root, whom permission bits
    // would not stop.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("TAVIK.CFG")));
    // Values unlike the defaults, so that the check below shows they were replaced and not just
    // left as they were.
    comm = CommParams{3, 1, 1, 1, 1};
    config.LoadConfiguration();
    EXPECT_EQ(comm, (CommParams{0, 5, 4, 0, 2}));
    EXPECT_EQ(wave, (WaveFormat{0, 1, 11025, 11025, 1, 8}));
    expectReported(QStringLiteral("TAVIK.CFG"), QStringLiteral("directory"));
}

TEST_F(ConfigurationTest, SerialDevicePathSurvivesSaveAndLoad) {
    const std::string device = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9XYZ-if00-port0";
    config.LoadConfiguration();
    comm.PortIndex = kNamedDevicePort;
    SetSerialDevicePath(config.Record(), device);
    ASSERT_TRUE(config.SaveConfiguration());
    // The path takes the 256 bytes at 4098, the place of the first message slot's file name, so
    // the record does not grow.
    EXPECT_EQ(fileBytes(QStringLiteral("TAVIK.CFG")).mid(4098, 256),
              QByteArray::fromStdString(device).leftJustified(256, ' '));

    CommParams otherComm{};
    WaveFormat otherWave{};
    // A second Configuration with working copies of its own can have these values only from the
    // file, not from the first one's memory.
    Configuration next(otherComm, otherWave, dialogs);
    next.LoadConfiguration();
    EXPECT_EQ(otherComm.PortIndex, kNamedDevicePort);
    // The padding spaces in the file are gone again on reading, so the path can be compared as it
    // was set.
    EXPECT_EQ(SerialDevicePath(next.Record()), device);
}

TEST_F(ConfigurationTest, FileFromBeforeTheDevicePathGivesAnEmptyPath) {
    writeFile(QStringLiteral("TAVIK.CFG"), kDefaultHeader + QByteArray(5146 - 58, '\0'));
    // A path already in memory must give way to the file's zero bytes, which read as an empty
    // path.
    SetSerialDevicePath(config.Record(), "/dev/ttyUSB0");
    config.LoadConfiguration();
    EXPECT_EQ(SerialDevicePath(config.Record()), "");
}

TEST_F(ConfigurationTest, SaveAsWritesTheChosenFileAndMakesItCurrent) {
    config.LoadConfiguration();
    comm.BaudIndex = 6;
    // The scripted dialog hands out this answer when the save asks for a file.
    dialogs.files = {path(QStringLiteral("other.CFG"))};
    config.SaveConfigurationAs();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::File);
    EXPECT_EQ(dialogs.shown[0].fileMode, Dialogs::FileMode::Save);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("*.CFG"));
    EXPECT_EQ(dialogs.shown[0].title, kSaveTitle);
    EXPECT_EQ(config.ConfigFileName(), path(QStringLiteral("other.CFG")));
    // Bytes 50 and 51 hold BaudIndex, which tells the first save, with 6, from the second, with 7.
    EXPECT_EQ(fileBytes(path(QStringLiteral("other.CFG"))).mid(50, 2), QByteArray::fromHex("0600"));

    comm.BaudIndex = 7;
    ASSERT_TRUE(config.SaveConfiguration());
    EXPECT_EQ(fileBytes(path(QStringLiteral("other.CFG"))).mid(50, 2), QByteArray::fromHex("0700"));
    // The second save followed the new name, so the default file was not created at any point.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("TAVIK.CFG")));
}

TEST_F(ConfigurationTest, OpenThenSaveWritesTheOpenedFile) {
    // Left empty so that the last check can tell whether the save touched the old file instead of
    // the opened one.
    writeFile(QStringLiteral("TAVIK.CFG"), {});
    writeFile(QStringLiteral("other.CFG"), SavedRecord());
    config.LoadConfiguration();
    dialogs.files = {path(QStringLiteral("other.CFG"))};
    config.OpenConfiguration();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].fileMode, Dialogs::FileMode::Open);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("*.CFG"));
    EXPECT_EQ(dialogs.shown[0].title, kReadTitle);
    EXPECT_EQ(comm, (CommParams{2, 6, 4, 0, 2}));
    EXPECT_EQ(config.ConfigFileName(), path(QStringLiteral("other.CFG")));

    ASSERT_TRUE(config.SaveConfiguration());
    // SavedRecord() has no signature, so finding one here shows that the save supplied it and
    // wrote to this file.
    EXPECT_TRUE(fileBytes(QStringLiteral("other.CFG")).startsWith("Tavik V1.0"));
    EXPECT_EQ(fileBytes(QStringLiteral("TAVIK.CFG")), QByteArray());
}

TEST_F(ConfigurationTest, OpeningAnEmptyFileSetsOnlyTheDefaults) {
    writeFile(QStringLiteral("TAVIK.CFG"), SavedRecord());
    writeFile(QStringLiteral("empty.CFG"), {});
    config.LoadConfiguration();
    dialogs.files = {path(QStringLiteral("empty.CFG"))};
    config.OpenConfiguration();
    EXPECT_EQ(comm, (CommParams{0, 5, 4, 0, 2}));
    // FormatTag is still 1 from the file loaded before, because the defaults do not touch it.
    EXPECT_EQ(wave, (WaveFormat{1, 1, 11025, 11025, 1, 8}));
    // An empty file leaves the rest of the record standing, unlike a short one, which is read over
    // a zeroed record.
    EXPECT_EQ(ChannelComment(config.Record(), 5), QStringLiteral("saved").leftJustified(40));
}

TEST_F(ConfigurationTest, OpeningAnUnreadableFileIsReportedAndChangesNothing) {
    writeFile(QStringLiteral("TAVIK.CFG"), SavedRecord());
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder.CFG")));
    config.LoadConfiguration();
    dialogs.files = {path(QStringLiteral("folder.CFG"))};
    config.OpenConfiguration();
    // Drops the entry of the file dialog that asked for the name, so that the error report comes
    // first.
    dialogs.shown.erase(dialogs.shown.begin());
    expectReported(path(QStringLiteral("folder.CFG")), QStringLiteral("directory"));
    // The opened name is taken over only when the read succeeds; otherwise a later save would go
    // to the folder's name.
    EXPECT_EQ(config.ConfigFileName(), QStringLiteral("TAVIK.CFG"));
    EXPECT_EQ(comm, (CommParams{2, 6, 4, 0, 2}));
}

// One way of leaving the file dialog without a usable name: no answer stands for a cancel, and
// open chooses between opening and saving as.
struct NoChoice {
    const char* name;
    std::optional<QString> answer;  // relative to the test's folder
    bool open;
};

void PrintTo(const NoChoice& choice, std::ostream* out) {
    *out << choice.name;
}

class NoChoiceTest : public ConfigurationTest, public testing::WithParamInterface<NoChoice> {};

// A cancel or a name still holding a wildcard: nothing is read or written, nothing is reported.
TEST_P(NoChoiceTest, ChangesNothing) {
    writeFile(QStringLiteral("TAVIK.CFG"), SavedRecord());
    // This name matches the pattern x?.CFG, so a pattern expanded to a real file would open it, or
    // overwrite it with a record.
    writeFile(QStringLiteral("x1.CFG"), {});
    config.LoadConfiguration();
    // Edits not yet saved, in a working copy and in the record: a load by mistake would undo them,
    // and a save would change the file.
    comm.BaudIndex = 7;
    SetChannelComment(config.Record(), 5, QStringLiteral("edited"));
    const std::optional<QString> answer = GetParam().answer;
    // The list holds one entry in either case; an empty optional in it is the answer of a
    // cancelled dialog.
    dialogs.files = {answer ? std::optional(path(*answer)) : std::nullopt};
    if (GetParam().open) {
        config.OpenConfiguration();
    } else {
        config.SaveConfigurationAs();
    }

    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(config.ConfigFileName(), QStringLiteral("TAVIK.CFG"));
    EXPECT_EQ(comm.BaudIndex, 7);
    EXPECT_EQ(ChannelComment(config.Record(), 5), QStringLiteral("edited").leftJustified(40));
    EXPECT_EQ(fileBytes(QStringLiteral("TAVIK.CFG")), SavedRecord());
    // Also catches a file created under the literal pattern, such as "*.CFG". The listing is
    // sorted by name, so the order is fixed.
    EXPECT_EQ(QDir().entryList(QDir::Files),
              (QStringList{QStringLiteral("TAVIK.CFG"), QStringLiteral("x1.CFG")}));
}

INSTANTIATE_TEST_SUITE_P(Table, NoChoiceTest,
                         testing::Values(NoChoice{"OpenCancelled", std::nullopt, true},
                                         NoChoice{"OpenPattern", QStringLiteral("*.CFG"), true},
                                         NoChoice{"OpenQuestionMark", QStringLiteral("x?.CFG"), true},
                                         NoChoice{"SaveCancelled", std::nullopt, false},
                                         NoChoice{"SavePattern", QStringLiteral("*.CFG"), false},
                                         NoChoice{"SaveQuestionMark", QStringLiteral("x?.CFG"), false}),
                         [](const testing::TestParamInfo<NoChoice>& info) { return info.param.name; });

// A folder the operator may read but not write, holding a configuration saved earlier.
class LockedFolderTest : public ConfigurationTest {
protected:
    // The file is written before the folder is locked, since afterwards it could not be created
    // there.
    void SetUp() override {
        ConfigurationTest::SetUp();
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("locked")));
        writeFile(lockedFile, SavedRecord());
        // Without write permission no file can be created, renamed or removed in the folder, while
        // the execute bit still lets files in it be reached. The file keeps its own permissions,
        // so the refusal comes from the folder.
        ASSERT_TRUE(QFile::setPermissions(QStringLiteral("locked"), QFile::ReadOwner | QFile::ExeOwner));
    }
    void TearDown() override {
        // The write permission returns first, because without it an ordinary user could not remove
        // the file and the temporary folder would stay behind.
        QFile::setPermissions(QStringLiteral("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ConfigurationTest::TearDown();
    }
    void expectLockedFileIntact() {
        EXPECT_EQ(fileBytes(lockedFile), SavedRecord());
        // The listing shows that the failed save left no extra file beside the old one.
        EXPECT_EQ(QDir(QStringLiteral("locked")).entryList(QDir::Files),
                  QStringList{QStringLiteral("TAVIK.CFG")});
    }

    const QString lockedFile = QStringLiteral("locked/TAVIK.CFG");
};

TEST_F(LockedFolderTest, ExitSaveIsReportedAndKeepsTheOldFile) {
    dialogs.files = {path(lockedFile)};
    config.OpenConfiguration();
    ASSERT_EQ(config.ConfigFileName(), path(lockedFile));
    // Forgets the open dialog, so that expectReported() sees only what the save shows.
    dialogs.shown.clear();
    comm.BaudIndex = 7;
    {
        // The braces limit the loss of rights to the save; the checks after them run with the
        // usual ones.
        const WithoutPermissionOverride asOperator;
        EXPECT_FALSE(config.SaveConfiguration());
    }
    expectReported(path(lockedFile), QStringLiteral("permission denied"));
    expectLockedFileIntact();
}

TEST_F(LockedFolderTest, FailedSaveAsIsReportedAndKeepsTheCurrentFile) {
    config.LoadConfiguration();
    dialogs.files = {path(lockedFile)};
    {
        const WithoutPermissionOverride asOperator;
        config.SaveConfigurationAs();
    }
    dialogs.shown.erase(dialogs.shown.begin());
    expectReported(path(lockedFile), QStringLiteral("permission denied"));
    expectLockedFileIntact();
    // The new name counts only after a successful write, so the next plain save still goes to the
    // old file.
    EXPECT_EQ(config.ConfigFileName(), QStringLiteral("TAVIK.CFG"));
}

TEST_F(ConfigurationTest, WriteFailingPartWayKeepsTheOldFile) {
    writeFile(QStringLiteral("TAVIK.CFG"), SavedRecord());
    config.LoadConfiguration();
    comm.BaudIndex = 7;
    {
        // 1000 bytes is less than the 5146 of the record, so the write starts and then fails. The
        // limit holds for the whole process, so it ends before the checks.
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(config.SaveConfiguration());
    }
    expectReported(QStringLiteral("TAVIK.CFG"), QStringLiteral("too large"));
    // The old bytes must be whole: a save that wrote straight over the file would leave it changed
    // or cut short here.
    EXPECT_EQ(fileBytes(QStringLiteral("TAVIK.CFG")), SavedRecord());
    // No partly written file may stay beside it either.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{QStringLiteral("TAVIK.CFG")});
}

}  // namespace
