// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/ConfigRecord.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// Pins the byte layout of the 5146-byte configuration record: little-endian integers and
// space-padded texts at fixed offsets, with zeros where nothing was set. FilledRecord() supplies
// known values, RecordBytes() turns them into bytes, and IntAt() picks numbers out of those bytes
// without going through RecordFromBytes(), so writing is checked apart from reading. The remaining
// tests cover reading runs of the wrong length and how channel comments are cut, padded and
// converted.
std::int32_t IntAt(const QByteArray& bytes, int offset, int size) {
    // A two-byte field is read as signed and then widened, so ff ff gives -1 and not 65535.
    return size == 2 ? qFromLittleEndian<std::int16_t>(bytes.constData() + offset)
                     : qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}

// A record with a distinct value in every field, negative ones included.
ConfigRecord FilledRecord() {
    ConfigRecord record;
    SetFixedText(record.ConfigSignature, "signature");
    record.Wave = WaveFormat{1, 2, 44100, -176400, 4, 16};
    record.Comm = CommParams{4, 7, 3, 2, -1};
    SetChannelComment(record, 0, "first");
    SetChannelComment(record, 100, "last");
    for (int k = 0; k < 4; ++k) {
        SetFixedText(record.MessageSlots[k].FileName, "/msg/" + std::to_string(k) + ".wav");
        // Slot 1 gets 11, 12 and -13, slot 2 gets 21, 22 and -23, so a mix-up of slots or of
        // fields shows in the bytes.
        record.MessageSlots[k].KeyXmit = static_cast<std::int16_t>(10 * k + 1);
        record.MessageSlots[k].IdEnabled = static_cast<std::int16_t>(10 * k + 2);
        record.MessageSlots[k].IdInterval = static_cast<std::int16_t>(-(10 * k + 3));
    }
    return record;
}

struct IntField {
    const char* name;
    int offset;
    int size;
    std::int32_t value;
};

TEST(ConfigRecordBytes, EveryIntegerAtItsOffsetLittleEndian) {
    const QByteArray bytes = RecordBytes(FilledRecord());
    ASSERT_EQ(bytes.size(), 5146);
    // A message slot takes 262 bytes: 256 of file name, then three two-byte integers at 256, 258
    // and 260. From 4098, slot 1 starts at 4360 and slot 3 at 4098 + 3 * 262 = 4884, and the
    // fourth slot ends the record at 5146.
    const IntField fields[] = {
        {"FormatTag", 32, 2, 1},
        {"Channels", 34, 2, 2},
        {"SamplesPerSec", 36, 4, 44100},
        {"AvgBytesPerSec", 40, 4, -176400},
        {"BlockAlign", 44, 2, 4},
        {"BitsPerSample", 46, 2, 16},
        {"PortIndex", 48, 2, 4},
        {"BaudIndex", 50, 2, 7},
        {"DataBitsIndex", 52, 2, 3},
        {"StopBitsIndex", 54, 2, 2},
        {"ParityIndex", 56, 2, -1},
        {"slot 0 KeyXmit", 4098 + 256, 2, 1},
        {"slot 1 IdEnabled", 4360 + 258, 2, 12},
        {"slot 3 IdInterval", 4884 + 260, 2, -33},
    };
    for (const IntField& field : fields) {
        EXPECT_EQ(IntAt(bytes, field.offset, field.size), field.value) << field.name;
    }
    // 44100 is 0xac44, so the low byte 44 comes first. This checks the byte order without relying
    // on IntAt().
    EXPECT_EQ(bytes.mid(36, 4), QByteArray::fromHex("44ac0000"));
}

TEST(ConfigRecordBytes, TextsAtTheirOffsetsAndLengths) {
    const QByteArray bytes = RecordBytes(FilledRecord());
    EXPECT_EQ(bytes.mid(0, 32), QByteArray("signature").leftJustified(32, ' '));
    EXPECT_EQ(bytes.mid(58, 40), QByteArray("first").leftJustified(40, ' '));
    // Channel 1 was not set and stays zero bytes; a comment set to empty text would be 40 spaces.
    EXPECT_EQ(bytes.mid(98, 40), QByteArray(40, '\0'));
    // Channel 100 is the last: the 101 comments of 40 bytes from 58 end at 4098, where the message
    // slots begin.
    EXPECT_EQ(bytes.mid(58 + 100 * 40, 40), QByteArray("last").leftJustified(40, ' '));
    EXPECT_EQ(bytes.mid(4098, 256), QByteArray("/msg/0.wav").leftJustified(256, ' '));
    EXPECT_EQ(bytes.mid(4098 + 3 * 262, 256), QByteArray("/msg/3.wav").leftJustified(256, ' '));
}

TEST(ConfigRecordBytes, ReadingGivesBackEveryByte) {
    const QByteArray bytes = RecordBytes(FilledRecord());
    EXPECT_EQ(RecordBytes(RecordFromBytes(bytes)), bytes);
}

TEST(ConfigRecordBytes, ReadsOnlyTheRecordsLength) {
    const QByteArray bytes = RecordBytes(FilledRecord());
    EXPECT_EQ(RecordBytes(RecordFromBytes(bytes + QByteArray(300, 'x'))), bytes);
}

TEST(ConfigRecordBytes, ShortRunLeavesTheRestZero) {
    // The signature, the format and the first byte of PortIndex.
    const ConfigRecord record = RecordFromBytes(RecordBytes(FilledRecord()).left(49));
    EXPECT_EQ(record.Wave, (WaveFormat{1, 2, 44100, -176400, 4, 16}));
    // The cut at 49 falls inside PortIndex, at 48. Its low byte 4 is read and its high byte stays
    // zero, so the value is still 4, while the fields after it are 0.
    EXPECT_EQ(record.Comm, (CommParams{4, 0, 0, 0, 0}));
    EXPECT_EQ(RecordBytes(record).mid(49), QByteArray(5146 - 49, '\0'));
}

struct CommentCase {
    const char* name;
    QString stored;
    QString readBack;
};

// googletest finds this by its name and argument type, and prints the case's name instead of a
// dump of the object's bytes.
void PrintTo(const CommentCase& comment, std::ostream* out) {
    *out << comment.name;
}

class ChannelComments : public testing::TestWithParam<CommentCase> {};

TEST_P(ChannelComments, StoredAtFortyCharacters) {
    ConfigRecord record;
    SetChannelComment(record, 37, GetParam().stored);
    EXPECT_EQ(ChannelComment(record, 37), GetParam().readBack);
    EXPECT_EQ(RecordBytes(record).mid(58 + 37 * 40, 40), GetParam().readBack.toLatin1());
    // An unset comment reads back as an empty string, not as 40 spaces, so a write that began too
    // early would show here.
    EXPECT_EQ(ChannelComment(record, 36), QString()) << "a neighbour changed";
}

const QString k40 = QStringLiteral("0123456789012345678901234567890123456789");

// The euro sign has no Latin-1 byte and becomes a question mark, giving "?5" and 38 spaces; the
// umlaut and the sharp s take one byte each, so five letters get 35 spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelComments,
    testing::Values(CommentCase{"longer_cut", k40 + QStringLiteral("ABCDE"), k40},
                    CommentCase{"exact", k40, k40},
                    CommentCase{"shorter_padded", QStringLiteral("CQ DX"),
                                QStringLiteral("CQ DX").leftJustified(40)},
                    CommentCase{"empty_all_spaces", QString(), QString(40, QLatin1Char(' '))},
                    CommentCase{"latin1_kept", QStringLiteral("Gr\u00fc\u00dfe"),
                                QStringLiteral("Gr\u00fc\u00dfe").leftJustified(40)},
                    CommentCase{"outside_latin1_as_question_mark", QStringLiteral("\u20ac5"),
                                QStringLiteral("?5").leftJustified(40)}),
    [](const testing::TestParamInfo<CommentCase>& info) { return info.param.name; });

TEST(ChannelComment, OutsideTheTableThrows) {
    ConfigRecord record;
    // Valid channels run from 0 to 100, so 101 is the first one past the end.
    EXPECT_THROW(SetChannelComment(record, 101, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(ChannelComment(record, -1), std::out_of_range);
}

}  // namespace
