// SPDX-License-Identifier: GPL-3.0-or-later
#include "share/ClientLines.h"
#include "share/RigctlProtocol.h"
#include "share/ShareAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace rigctl;

// Checks the text handling between rigctl clients and the radio, with no socket or radio involved.
// ClientLines cuts arriving pieces into lines, ReadLine() turns a line into a Request, and
// FormatAnswer() turns that Request and an Answer into the reply text; the S-meter scale and the
// share address are tested on their own. Most tests walk a table, with SCOPED_TRACE naming the
// failing row. In this row type the fields from frequency on have defaults, so a row stops at the
// last value it needs and the rest are still compared.
struct GoodRow {
    const char* line;
    Verb verb;
    // 0 asks for the plain reply. Otherwise this is the character that parts the fields of the
    // extended one: a newline for "+", or the leading ";", "|" or "," itself.
    char separator;
    // In whole hertz, rounded to the nearest: 7074000.6 is read as 7074001.
    Frequency frequency = 0;
    cat::Mode mode = cat::Mode::Lsb;  // what a request without a mode holds
    // The VFO that the command takes as its own argument, as in "V VFOB"; "currVFO" leaves it
    // empty.
    std::optional<Source> vfo = std::nullopt;
    // Serves both split and PTT. For PTT, 1 and 3 both mean on.
    bool on = false;
    int offset = 0;
    // The VFO a command is addressed to, written before its arguments. "S VFOA 1 VFOB" has VfoA
    // here and VfoB in vfo.
    std::optional<Source> target = std::nullopt;
};

TEST(RigctlReaderTest, ReadsTheCommandsLoggersSend) {
    // Some rows sit on the limits: 100000 and 30000000 for a frequency, -2540 for an offset. The
    // table of bad lines holds values just outside, such as 99999, 30000001 and 2541.
    const GoodRow rows[] = {
        {"F 14074000", Verb::SetFreq, 0, 14074000},
        {"F 14074000.000000", Verb::SetFreq, 0, 14074000},  // as the NET rigctl backend sends it
        {"\\set_freq 7074000.6", Verb::SetFreq, 0, 7074001},
        {"I 100000", Verb::SetSplitFreq, 0, 100000},
        {"I 30000000", Verb::SetSplitFreq, 0, 30000000},
        {"f\r", Verb::GetFreq, 0},
        {"+f", Verb::GetFreq, '\n'},
        {";\\get_mode", Verb::GetMode, ';'},
        {"|m", Verb::GetMode, '|'},
        {",s", Verb::GetSplitVfo, ','},
        {"M USB 2400", Verb::SetMode, 0, 0, cat::Mode::Usb},
        {"M RTTYR -1", Verb::SetMode, 0, 0, cat::Mode::FskR},
        {"X CWR 0", Verb::SetSplitMode, 0, 0, cat::Mode::CwR},
        {"  V   VFOB  ", Verb::SetVfo, 0, 0, {}, Source::VfoB},
        {"V MEM", Verb::SetVfo, 0, 0, {}, Source::Memory},
        {"V currVFO", Verb::SetVfo, 0, 0, {}, std::nullopt},
        {"S 1 VFOB", Verb::SetSplitVfo, 0, 0, {}, Source::VfoB, true},
        {"S 0 VFOA", Verb::SetSplitVfo, 0, 0, {}, Source::VfoA, false},
        {"T 1", Verb::SetPtt, 0, 0, {}, std::nullopt, true},
        {"T 3", Verb::SetPtt, 0, 0, {}, std::nullopt, true},
        {"T 0", Verb::SetPtt, 0},
        {"J -2540", Verb::SetRit, 0, 0, {}, std::nullopt, false, -2540},
        {"Z 120", Verb::SetXit, 0, 0, {}, std::nullopt, false, 120},
        {"l STRENGTH", Verb::GetLevel, 0},
        {"\\get_vfo_info VFOA", Verb::GetVfoInfo, 0, 0, {}, Source::VfoA},
        {"\\chk_vfo", Verb::ChkVfo, 0},
        {"\\dump_state", Verb::DumpState, 0},
        {"\\get_powerstat", Verb::GetPowerstat, 0},
        {"q", Verb::Quit, 0},
        // Addressed to a VFO first, as Hamlib's clients send them once the VFO check says so.
        {"f VFOB", Verb::GetFreq, 0, 0, {}, std::nullopt, false, 0, Source::VfoB},
        {"f currVFO", Verb::GetFreq, 0},
        {"F VFOB 7030000.000000", Verb::SetFreq, 0, 7030000, {}, std::nullopt, false, 0, Source::VfoB},
        {"+F Main 7030000", Verb::SetFreq, '\n', 7030000, {}, std::nullopt, false, 0, Source::VfoA},
        {"M Sub PKTUSB 0", Verb::SetMode, 0, 0, cat::Mode::Usb, std::nullopt, false, 0, Source::VfoB},
        {"S VFOA 1 VFOB", Verb::SetSplitVfo, 0, 0, {}, Source::VfoB, true, 0, Source::VfoA},
        {"T VFOA 0", Verb::SetPtt, 0, 0, {}, std::nullopt, false, 0, Source::VfoA},
        {"J MEM -20", Verb::SetRit, 0, 0, {}, std::nullopt, false, -20, Source::Memory},
        {"l VFOA STRENGTH", Verb::GetLevel, 0, 0, {}, std::nullopt, false, 0, Source::VfoA},
        {"V Sub", Verb::SetVfo, 0, 0, {}, Source::VfoB},
        {"\\get_modes", Verb::GetModes, 0},
    };
    for (const GoodRow& row : rows) {
        SCOPED_TRACE(row.line);
        const std::optional<Request> request = ReadLine(row.line);
        // Stops the test here, because the checks below dereference the request.
        ASSERT_TRUE(request);
        EXPECT_EQ(request->code, kOk);
        EXPECT_EQ(request->verb, row.verb);
        EXPECT_EQ(request->separator, row.separator);
        EXPECT_EQ(request->frequency, row.frequency);
        EXPECT_EQ(request->mode, row.mode);
        EXPECT_EQ(request->vfo, row.vfo);
        EXPECT_EQ(request->on, row.on);
        EXPECT_EQ(request->offset, row.offset);
        EXPECT_EQ(request->target, row.target);
    }
}

// A blank line gives no Request at all, which sets it apart from a refused line, whose Request
// carries an error code.
TEST(RigctlReaderTest, AnEmptyLineAsksForNothing) {
    EXPECT_FALSE(ReadLine(""));
    EXPECT_FALSE(ReadLine(" \t"));
    EXPECT_FALSE(ReadLine("\r"));
}

struct BadRow {
    // A std::string because one row contains a NUL character, at which a plain C string would end.
    std::string line;
    int code;
};

TEST(RigctlReaderTest, RefusesBadLinesWithTheirCode) {
    // An unknown command word is "not implemented", and so is "F14074000", where no space parts
    // the command from its number. Control characters and bytes outside ASCII are protocol errors
    // even in a line that would otherwise read well, such as "F 14074000" with \x01 after it. A
    // wrong VFO name has its own code only where the command takes a VFO as its argument: "V VFOC"
    // gets kInvalidVfo, but "f VFOC" gets kInvalidArgument.
    const BadRow rows[] = {
        {"w", kNotImplemented},
        {"\\dump_caps", kNotImplemented},
        {"\\", kNotImplemented},
        {"+", kNotImplemented},
        {"F14074000", kNotImplemented},
        {"F", kInvalidArgument},
        {"F 14074000 VFOA", kInvalidArgument},
        {"F fourteen", kInvalidArgument},
        {"F 14074000Hz", kInvalidArgument},
        {"F 99999", kInvalidArgument},
        {"F 30000001", kInvalidArgument},
        {"F -14074000", kInvalidArgument},
        {"F nan", kInvalidArgument},
        {"F inf", kInvalidArgument},
        {"F 1e300", kInvalidArgument},
        {"M USB", kInvalidArgument},
        {"M PKTFM 0", kInvalidArgument},
        {"M usb 0", kInvalidArgument},
        {"M USB wide", kInvalidArgument},
        {"V VFOC", kInvalidVfo},
        {"S 2 VFOB", kInvalidArgument},
        {"S 1 Side", kInvalidVfo},
        {"f VFOC", kInvalidArgument},
        {"F VFOB", kInvalidArgument},
        {"F VFOB 7030000 VFOA", kInvalidArgument},
        {"V VFOA VFOB", kInvalidArgument},  // set_vfo names its VFO once
        {"l VFOA RFPOWER", kNotAvailable},
        {"T 4", kInvalidArgument},
        {"T -1", kInvalidArgument},
        {"J 2541", kInvalidArgument},
        {"Z -99999999999", kInvalidArgument},
        {"l RFPOWER", kNotAvailable},
        {"\\set_powerstat 5", kInvalidArgument},
        {std::string("f\0", 2), kProtocolError},
        {"F 14074000\x01", kProtocolError},
        {"\xff\xfe garbage", kProtocolError},
        {"+\x1b[A", kProtocolError},
    };
    for (const BadRow& row : rows) {
        SCOPED_TRACE(row.line);
        const std::optional<Request> request = ReadLine(row.line);
        // A refused line still yields a Request, so that there is something to answer.
        ASSERT_TRUE(request);
        EXPECT_EQ(request->code, row.code);
    }
}

// The line goes through ReadLine() first, so the separator, the long command name and the echoed
// arguments in the expected text come from a real Request. The answer holds only a code and bare
// values; labels such as "Frequency: " are added by FormatAnswer().
struct FormatRow {
    const char* line;
    Answer answer;
    const char* text;
};

TEST(RigctlAnswerTest, WritesEachResponseMode) {
    // A plain read that succeeds gives its values alone, one to a line, while a plain set or a
    // failure gives only the RPRT line. The extended form always has the command name first and
    // RPRT last. Values are dropped on failure: "+f" with kRejected shows no frequency although
    // the answer holds one. An unknown command is echoed under the name it came with, as in "w:
    // x".
    const FormatRow rows[] = {
        {"f", {kOk, {"14074000"}}, "14074000\n"},
        {"m", {kOk, {"USB", "0"}}, "USB\n0\n"},
        {"F 7074000", {kOk, {}}, "RPRT 0\n"},
        {"f", {kTimedOut, {}}, "RPRT -5\n"},
        {"w", {kNotImplemented, {}}, "RPRT -4\n"},
        {"+f", {kOk, {"14074000"}}, "get_freq:\nFrequency: 14074000\nRPRT 0\n"},
        {"+\\get_mode", {kOk, {"USB", "0"}}, "get_mode:\nMode: USB\nPassband: 0\nRPRT 0\n"},
        {";\\get_mode", {kOk, {"USB", "0"}}, "get_mode:;Mode: USB;Passband: 0;RPRT 0\n"},
        {"|M USB 2400", {kOk, {}}, "set_mode: USB 2400|RPRT 0\n"},
        {"+s", {kOk, {"1", "VFOB"}}, "get_split_vfo:\nSplit: 1\nTX VFO: VFOB\nRPRT 0\n"},
        {"+T 1", {kNotAvailable, {}}, "set_ptt: 1\nRPRT -11\n"},
        {"+f", {kRejected, {"14074000"}}, "get_freq:\nRPRT -9\n"},
        {"+w x", {kNotImplemented, {}}, "w: x\nRPRT -4\n"},
        // The level's value bare, and the levels listed, as rigctld writes them.
        {"+l STRENGTH", {kOk, {"-34"}}, "get_level: STRENGTH\n-34\nRPRT 0\n"},
        {"l ?", {kOk, {"STRENGTH "}}, "STRENGTH \n"},
        {"+l ?", {kOk, {"STRENGTH "}}, "get_level: ?\nSTRENGTH \nRPRT 0\n"},
        {"+f VFOB", {kOk, {"7030000"}}, "get_freq: VFOB\nFrequency: 7030000\nRPRT 0\n"},
        {"+\\chk_vfo", {kOk, {"1"}}, "chk_vfo:\nChkVFO: 1\nRPRT 0\n"},
        {"+\\get_modes", {kOk, Modes()}, "get_modes:\nModes: AM CW USB LSB RTTY FM CWR RTTYR PKTLSB PKTUSB \nBandwidths:\nRPRT 0\n"},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.line);
        const std::optional<Request> request = ReadLine(row.line);
        ASSERT_TRUE(request);
        EXPECT_EQ(FormatAnswer(*request, row.answer), row.text);
    }
    // OverlongLine() supplies the Request for a line too long to be read, and its reply takes the
    // plain form.
    EXPECT_EQ(FormatAnswer(OverlongLine(), {kProtocolError, {}}), "RPRT -8\n");
}

TEST(RigctlReaderTest, ReadsTheRadiosModesInTheClientsWords) {
    EXPECT_EQ(ReadLine("M CW 0")->mode, cat::Mode::Cw);  // CW sets CW, never TUNE
    EXPECT_EQ(ReadLine("M RTTY 0")->mode, cat::Mode::Fsk);
    EXPECT_EQ(ReadLine("M TUNE 0")->code, kInvalidArgument);
}

// Lamps lit against the METER window's marks: S1 at 2 lamps, S9 at 14, then +20, +40, +60 dB.
TEST(RigctlAnswerTest, ReadsTheSMeterAlongTheMeterWindowsScale) {
    // From S1 to S9 the scale runs 48 dB over 12 lamps, 4 dB each: 5 lamps give -48 + 3 * 4 = -36.
    // Above S9 the steps change, with 20 dB over 6 lamps and then 20 dB over 5, twice. Counts
    // below 0 or above 30 are held at -56 and 60.
    const std::pair<int, int> rows[] = {{-3, -56}, {0, -56}, {2, -48}, {5, -36}, {11, -12}, {14, 0},
                                        {17, 10},  {20, 20}, {25, 40}, {30, 60}, {9999, 60}};
    for (const auto& [lamps, db] : rows) {
        EXPECT_EQ(StrengthFromSMeter(lamps), db) << lamps << " lamps";
    }
}

// Takes lines until next() has none ready. An unfinished line stays in `lines` and can be
// completed by a later take().
std::vector<ClientLines::Line> Drain(ClientLines& lines) {
    std::vector<ClientLines::Line> taken;
    while (std::optional<ClientLines::Line> line = lines.next()) {
        taken.push_back(*line);
    }
    return taken;
}

TEST(ClientLinesTest, JoinsPiecesAndSplitsBatches) {
    ClientLines lines;
    lines.take("F 140");
    EXPECT_TRUE(Drain(lines).empty());
    // The first piece is completed, "f" and an empty line follow, and "m" has to wait for its
    // newline: three lines in all.
    lines.take("74000\nf\n\nm");
    const std::vector<ClientLines::Line> taken = Drain(lines);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].text, "F 14074000");
    EXPECT_EQ(taken[1].text, "f");
    // Empty lines are passed on; it is ReadLine() that finds nothing in them.
    EXPECT_EQ(taken[2].text, "");
    lines.take("\n");
    ASSERT_EQ(Drain(lines).front().text, "m");
}

// A megabyte without a newline is refused once, as it passes the limit, and holds no memory.
TEST(ClientLinesTest, RefusesAnOverlongLineOnceAndSkipsToItsEnd) {
    ClientLines lines;
    const std::string chunk(64 * 1024, 'x');
    // 16 chunks of 64 KiB make 1,048,576 characters.
    for (int i = 0; i < 16; ++i) {
        lines.take(chunk);
    }
    std::vector<ClientLines::Line> taken = Drain(lines);
    // The refusal comes before any newline has arrived, and once for the whole line rather than
    // once for each chunk.
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(taken[0].overlong);
    // The "xxxx" still belongs to the refused line and is dropped with it; reading starts afresh
    // after the newline.
    lines.take("xxxx\nf\n");
    taken = Drain(lines);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].text, "f");
    EXPECT_FALSE(taken[0].overlong);

    // The newline does not count towards kLongestLine.
    lines.take(std::string(kLongestLine, 'y') + "\n");
    EXPECT_FALSE(Drain(lines).front().overlong);  // exactly the limit is still a line
}

struct AddressRow {
    const char* text;
    const char* address;  // as ShareAddress::text(), or nothing when refused
};

TEST(ShareAddressTest, ReadsAddressAndPort) {
    // A missing host means loopback and a missing port means 4532. An IPv6 address needs brackets
    // before a port can follow, so "::1" is all address. In "0.45882" the system would spread the
    // last number over the remaining bytes: 45882 = 179 * 256 + 58, hence 0.0.179.58. Ports 0 and
    // 65536 lie just outside the accepted range.
    const AddressRow rows[] = {
        {"4600", "127.0.0.1:4600"},  // a bare number is a port of the loopback address
        {"45882", "127.0.0.1:45882"},
        {"0", nullptr},
        {"127.0.0.1:4532", "127.0.0.1:4532"},
        {"127.0.0.1", "127.0.0.1:4532"},
        {"localhost:4600", "127.0.0.1:4600"},
        {":4600", "127.0.0.1:4600"},
        {"", "127.0.0.1:4532"},
        {"0.0.0.0:4532", "0.0.0.0:4532"},
        {"0.0.0.0", "0.0.0.0:4532"},
        {"[::1]:4533", "[::1]:4533"},
        {"::1", "[::1]:4532"},
        {"::", "[::]:4532"},
        {"[::]:4600", "[::]:4600"},
        {"127.1", nullptr},  // the system reads these as 127.0.0.1 and 0.0.179.58; no operator does
        {"0.45882", nullptr},
        {"0x7f.0.0.1", nullptr},
        {"256.0.0.1", nullptr},
        {"[fe80::1%eth0]:4600", "[fe80::1%eth0]:4600"},
        {"::%]", nullptr},
        {"127.0.0.1:0", nullptr},
        {"127.0.0.1:65536", nullptr},
        {"127.0.0.1:", nullptr},
        {"127.0.0.1:port", nullptr},
        {"radio.example:4532", nullptr},
        {"[::1", nullptr},
        {"[::1]4532", nullptr},
    };
    for (const AddressRow& row : rows) {
        SCOPED_TRACE(row.text);
        // The result is either an address or, as a QString, the reason for refusing it.
        const auto read = ReadShareAddress(QString::fromLatin1(row.text));
        if (row.address == nullptr) {
            ASSERT_TRUE(std::holds_alternative<QString>(read));
            EXPECT_FALSE(std::get<QString>(read).isEmpty());
        } else {
            // The streamed text is evaluated only when the assertion fails, which is when the
            // variant does hold a QString; otherwise std::get would throw.
            ASSERT_TRUE(std::holds_alternative<ShareAddress>(read)) << std::get<QString>(read).toStdString();
            // text() writes out host and port in full, so the comparison also covers the defaults
            // that were filled in.
            EXPECT_EQ(std::get<ShareAddress>(read).text(), QString::fromLatin1(row.address));
        }
    }
}

}  // namespace
