// SPDX-License-Identifier: GPL-3.0-or-later
// The serial trace: the text of a line, the file, and the traced port on the simulated radio's pty.
#include "RadioSim.h"
#include "SimSupport.h"
#include "TraceLines.h"
#include "platform/SerialTrace.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <fstream>
#include <regex>

namespace {

using std::chrono::microseconds;

// The table fixes the exact spelling of each escape: short forms for carriage return and line
// feed, \x with two upper-case hex digits for other control characters and for bytes from 0x7F up.
// The round trip below could not settle this, because its inverse would read \x0D or lower-case
// digits just as well.
TEST(SerialTraceTextTest, ControlCharactersAndOtherBytesAreEscaped) {
    struct Case {
        std::string characters;
        std::string text;
    };
    // The case that begins with a zero byte gives its length, 5, because a string made from the
    // bare literal would end at that byte and be empty.
    for (const Case& c : {
             Case{"FA00014195000;", "FA00014195000;"},
             Case{"MR0 30;", "MR0 30;"},  // spaces stay
             Case{"", ""},
             Case{"IF\r\n", "IF\\r\\n"},
             Case{std::string("\0\x01\t\x1b\x7f", 5), "\\x00\\x01\\x09\\x1B\\x7F"},
             Case{"\xe9\xff", "\\xE9\\xFF"},  // bytes above 127 are not negative
             Case{"a\\rb", "a\\\\rb"},        // a backslash from the radio is not an escape
             Case{"~ ", "~ "},
         }) {
        EXPECT_EQ(EscapeTraceText(c.characters), c.text) << c.text;
    }
}

// Reads a trace text back; the test's own inverse of the escaping.
std::string unescape(const std::string& text) {
    std::string characters;
    // `++i` in the second condition steps from the backslash to the character after it, and the
    // later branches test that same character, so the step has to stay in the first of them. The
    // text must hold whole escapes, as EscapeTraceText writes them.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            characters += text[i];
        } else if (text[++i] == 'r') {
            characters += '\r';
        } else if (text[i] == 'n') {
            characters += '\n';
        } else if (text[i] == 'x') {
            // For \xE9 the two digits give 233, and the cast makes that the single byte 0xE9
            // again.
            characters += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Moves to the second digit; the loop's own increment then passes it.
            i += 2;
        } else {
            // A doubled backslash ends here, its second character standing for itself.
            characters += text[i];
        }
    }
    return characters;
}

// Whatever the radio sends, each read is one line of printable text that tells its bytes exactly.
TEST(SerialTraceTextTest, EveryByteGivesPrintableTextThatReadsBackAsItself) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    // If backslashes were left as they are, the inverse would turn the first four of these six
    // characters into the letter A, and the comparison at the end would fail.
    all += "\\x41\\\\";  // text that looks like an escape
    const std::string text = EscapeTraceText(all);
    for (const char c : text) {
        // Where char is signed, a raw byte above 127 is negative and fails the lower bound; where
        // it is unsigned, it fails the upper one. The inner cast makes the message show 233 for
        // 0xE9, not -23.
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(unescape(text), all);
}

TEST(SerialTraceTextTest, ALineIsTheTimeTheDirectionAndTheText) {
    struct Case {
        microseconds since;
        TraceDirection direction;
        std::string characters;
        std::string line;
    };
    // The times lie where a format could slip: either side of the first whole second, and one
    // microsecond past a day, which needs more than 32 bits and keeps the zeros of its fraction.
    // Seconds are not carried into minutes or hours. An empty text still leaves the space after
    // the mark.
    for (const Case& c : {
             Case{microseconds(0), TraceDirection::Sent, "FA;", "0.000000 > FA;"},
             Case{microseconds(12'345'678), TraceDirection::Received, "FA00014195000;",
                  "12.345678 < FA00014195000;"},
             Case{microseconds(999'999), TraceDirection::Received, "?;\r", "0.999999 < ?;\\r"},
             Case{microseconds(1'000'000), TraceDirection::Sent, "", "1.000000 > "},
             Case{microseconds(86'400'000'001), TraceDirection::Note, "close", "86400.000001 # close"},
         }) {
        EXPECT_EQ(FormatTraceLine(c.since, c.direction, c.characters), c.line) << c.line;
    }
}

TEST(SerialTraceFileTest, AppendsEachRunUnderAHeadingAndSaysWhyAFileCannotBeOpened) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("trace.txt").toStdString();
    // The temporary stream closes at the end of this statement, so the line is in the file before
    // the first run opens it. It must survive both runs.
    std::ofstream(path) << "kept\n";
    for (int run = 0; run < 2; ++run) {
        std::string reason;
        auto file = SerialTraceFile::open(path, reason);
        ASSERT_NE(file, nullptr) << reason;
        file->write(TraceDirection::Sent, "ID;");
    }
    std::ifstream read(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(read, line);) {
        lines.push_back(line);
    }
    // One kept line, then a heading and a sent line for each of two runs: 1 + 2 * 2. The assertion
    // also guards the indexes below, which reach 4.
    ASSERT_EQ(lines.size(), 5u);
    // The heading is itself a note in the trace's line format. Its time and date differ from run
    // to run, so they are matched by shape.
    const std::regex headingLine(
        R"(0\.[0-9]{6} # Tavik 1\.0 serial trace begun [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} [+-][0-9]{4})");
    EXPECT_EQ(lines[0], "kept");
    for (const std::size_t heading : {1u, 3u}) {
        EXPECT_TRUE(std::regex_match(lines[heading], headingLine)) << lines[heading];
        EXPECT_TRUE(lines[heading + 1].ends_with(" > ID;")) << lines[heading + 1];
    }

    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : {Case{dir.filePath("absent/trace.txt").toStdString(), "No such file or directory"},
                          Case{dir.path().toStdString(), "Is a directory"}}) {
        // A fresh string for each case, so a reason left by the one before cannot pass for this
        // one's.
        std::string reason;
        EXPECT_EQ(SerialTraceFile::open(c.path, reason), nullptr) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}

// The port's own events and the exchanges, as they happened on a real pty.
TEST(TracedSerialPortTest, TracesTheExchangesAndTheLinesLifeOnARealPort) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("trace.txt").toStdString();
    radiosim::RadioSim sim;
    sim.addFault(NextAnswer(radiosim::FaultKind::Noise, "FA;", 0, "\r\n\x01\\"));
    {
        // The block destroys the port, and with it the trace file it was given, before the trace
        // is read back.
        std::string reason;
        TracedSerialPort port(std::make_unique<QtSerialPort>(), SerialTraceFile::open(path, reason));
        // `open` returns a value when it fails and none when it succeeds, so true is the failure
        // here and false on the next line is the success.
        EXPECT_TRUE(port.open("/dev/absent-tty", "4800,N,8,1").has_value());
        ASSERT_FALSE(port.open(sim.devicePath(), "4800,N,8,1").has_value());
        EXPECT_EQ(port.setRts(true), SerialPort::LineResult::NoModemLines);
        ASSERT_TRUE(port.write("FA;"));
        const std::string reply = "\r\n\x01\\FA00014195000;";
        // Waiting for all 18 characters lets one readAll take the whole reply, which the trace
        // then shows as one line; reading it in pieces would give more lines than are counted
        // below. If waitForInput returns false the loop ends, and the comparison reports what is
        // lacking.
        while (port.bufferedCount() < static_cast<int>(reply.size()) && port.waitForInput(5000)) {
        }
        EXPECT_EQ(port.readAll(), reply);
        EXPECT_EQ(port.readAll(), "");  // an empty read is not traced
        sim.hangUp();
        // A count of -1 is how the port reports the lost line, so the loop runs until the hang-up
        // has been noticed.
        while (port.bufferedCount() >= 0 && port.waitForInput(5000)) {
        }
        EXPECT_EQ(port.bufferedCount(), -1);  // told once
        EXPECT_FALSE(port.write("IF;"));
        port.close();
    }
    const std::vector<TraceLine> lines = ReadTraceLines(path);
    // The file's heading, the failed open and the seven lines of `expected`. A failure noted
    // twice, or an empty read traced, would raise the count.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_TRUE(lines[1].text.starts_with("open /dev/absent-tty 4800,N,8,1 failed: no such device"))
        << lines[1].text;
    struct Expected {
        char mark;
        std::string text;
        bool whole = true;  // else the beginning of the line's text
    };
    const std::vector<Expected> expected = {
        {'#', "open " + sim.devicePath() + " 4800,N,8,1"},
        {'#', "RTS on (no modem lines)"},
        {'>', "FA;"},
        {'<', "\\r\\n\\x01\\\\FA00014195000;"},
        {'#', "line failed: ", false},  // the reason is the port's
        {'>', "IF;"},                   // the failed write was told with the line's failure
        {'#', "close"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The first expected line is the third of the trace, after the heading and the failed
        // open.
        const TraceLine& line = lines[i + 2];
        EXPECT_EQ(line.mark, expected[i].mark) << i;
        EXPECT_TRUE(expected[i].whole ? line.text == expected[i].text
                                      : line.text.starts_with(expected[i].text))
            << i << ": " << line.text;
    }
    EXPECT_TRUE(TimesNeverGoBack(lines));
}

}  // namespace
