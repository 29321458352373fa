// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaveIn.h"

#include <gtest/gtest.h>

#include <pulse/def.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <cstring>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Far beyond any deadline of these tests, and short of libpulse's own 30-second reply time-out: only a
// call that ignores its deadline takes this long.
constexpr auto kHangBound = 15s;

// strnlen stops at the first zero or after 32 bytes, so a field that lost its terminator comes
// back as a 32-character string and fails the comparison instead of being read past its end.
std::string FieldText(const std::array<char, 32>& field) {
    return std::string(field.data(), strnlen(field.data(), 32));
}

// The tests' server is a private one of their own (tests/support/own-sound-server), with one null sink
// "Tavik_Null_Output".
class PrivateServer : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so without the variable no
        // test of this fixture goes on to query a server.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            << "PULSE_SERVER is not set: run the tests through ctest, which starts a private PulseAudio "
               "server for each (or source scripts/pulse-server and call tavik_pulse_start)";
    }

    PulseWaveIn waveIn;
};

TEST_F(PrivateServer, OneDeviceTheNullSinksMonitor) {
    int count = 0;
    EXPECT_EQ(waveIn.deviceCount(count).code, 0);
    EXPECT_EQ(count, 1);
    WaveInCaps caps;
    const WaveInResult result = waveIn.capabilities(0, caps);
    ASSERT_EQ(result.code, 0) << result.text;
    EXPECT_EQ(FieldText(caps.DeviceName), "Monitor of Tavik_Null_Output");
    // Checked apart from the text, because FieldText also accepts a field whose 32 bytes are all
    // in use.
    EXPECT_EQ(caps.DeviceName.back(), '\0');
    EXPECT_EQ(caps.FormatMask, 0x0FFFu);
}

TEST_F(PrivateServer, DeviceBeyondTheLastIsAnErrorWithItsText) {
    WaveInCaps caps;
    // A mark to recognise afterwards: the failed call must leave the caller's caps as they were,
    // so 7 has to survive.
    caps.FormatMask = 7;
    const WaveInResult result = waveIn.capabilities(1, caps);
    EXPECT_EQ(result.code, PA_ERR_NOENTITY);
    EXPECT_FALSE(result.text.empty());
    EXPECT_EQ(caps.FormatMask, 7u);
}

// Points PULSE_SERVER elsewhere while it lasts.
class ServerOverride {
public:
    // The old value is taken in the initializer, before the body overwrites the variable.
    explicit ServerOverride(const QByteArray& server) : saved_(qgetenv("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", server);
    }
    ~ServerOverride() { qputenv("PULSE_SERVER", saved_); }

private:
    QByteArray saved_;
};

// A socket that takes connections and never says a word, as a hung server does.
class SilentServer {
public:
    explicit SilentServer(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy() adds no terminator. The zeroed address and the byte held back by the - 1 supply
        // it.
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        // Nothing ever calls accept(): the kernel completes connections into the backlog of
        // listen(), so a client connects and then waits for an answer that doesn't come.
        bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                 listen(fd_, 4) == 0;
    }
    // Closing does not remove the socket's file. In the test below that falls to the
    // QTemporaryDir, which is declared first and so destroyed last.
    ~SilentServer() { close(fd_); }
    bool listening() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

struct Unreachable {
    WaveInResult caps;
    WaveInResult counted;
    // Starts at -1 so that a 0 seen by a test must have been written by deviceCount.
    int count = -1;
    std::chrono::steady_clock::duration took{};
};

// Times both calls as one span on the steady clock, which changes to the system time don't move.
// If either call hangs, the total passes kHangBound.
Unreachable AskUnreachable(PulseWaveIn& waveIn) {
    Unreachable answer;
    const auto start = std::chrono::steady_clock::now();
    answer.counted = waveIn.deviceCount(answer.count);
    WaveInCaps caps;
    answer.caps = waveIn.capabilities(0, caps);
    answer.took = std::chrono::steady_clock::now() - start;
    return answer;
}

TEST(NoServer, MissingSocketGivesNoDevices) {
    // Declared before the PulseWaveIn, so the variable is in place when that is built and is put
    // back after it is destroyed.
    const ServerOverride server("unix:/nonexistent/tavik/native");
    PulseWaveIn waveIn;
    const Unreachable answer = AskUnreachable(waveIn);
    EXPECT_EQ(answer.count, 0);
    EXPECT_EQ(answer.counted.code, PA_ERR_CONNECTIONREFUSED) << answer.counted.text;
    EXPECT_NE(answer.caps.code, 0);
    EXPECT_FALSE(answer.caps.text.empty());
    EXPECT_LT(answer.took, kHangBound);
}

TEST(NoServer, SilentServerGivesNoDevicesAtTheDeadline) {
    QTemporaryDir dir;
    const std::string socketPath = dir.filePath(QStringLiteral("native")).toStdString();
    const SilentServer silent(socketPath);
    ASSERT_TRUE(silent.listening()) << std::strerror(errno);
    const ServerOverride server(QByteArray("unix:") + socketPath.c_str());
    // Even if both calls wait out their full 500 ms, that is about one second, far inside the 15
    // seconds of kHangBound.
    PulseWaveIn waveIn(500ms);
    const Unreachable answer = AskUnreachable(waveIn);
    EXPECT_EQ(answer.count, 0);
    EXPECT_EQ(answer.counted.code, PA_ERR_TIMEOUT) << answer.counted.text;
    EXPECT_EQ(answer.caps.code, PA_ERR_TIMEOUT) << answer.caps.text;
    EXPECT_LT(answer.took, kHangBound);
}

TEST(InDeviceOrder, DefaultSourceFirstOthersInServerOrder) {
    const std::vector<PulseSource> sources{{"a.monitor", "A"}, {"b", "B"}, {"c", "C"}};
    const auto names = [](const std::vector<PulseSource>& list) {
        std::vector<std::string> result;
        for (const PulseSource& source : list) {
            result.push_back(source.name);
        }
        return result;
    };
    // The default moves from third place to the front and the others close up behind it. A default
    // already in front, or one not in the list such as "gone", leaves the order alone.
    EXPECT_EQ(names(InDeviceOrder(sources, "c")), (std::vector<std::string>{"c", "a.monitor", "b"}));
    EXPECT_EQ(names(InDeviceOrder(sources, "a.monitor")), (std::vector<std::string>{"a.monitor", "b", "c"}));
    EXPECT_EQ(names(InDeviceOrder(sources, "gone")), (std::vector<std::string>{"a.monitor", "b", "c"}));
}

struct NameCase {
    const char* name;
    std::string description;
    std::string field;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class DeviceNameFieldTest : public testing::TestWithParam<NameCase> {};

TEST_P(DeviceNameFieldTest, FitsWithItsTerminator) {
    const std::array<char, 32> field = DeviceNameField(GetParam().description);
    EXPECT_EQ(FieldText(field), GetParam().field);
    // The rest of the array must be zero, not just the byte after the text: all 32 bytes for
    // "Empty", the last one alone for a 31-byte field.
    EXPECT_TRUE(
        std::all_of(field.begin() + GetParam().field.size(), field.end(), [](char c) { return c == '\0'; }));
}

const std::string k31 = "Monitor of Built-in Audio Analo";

// k31 is 31 bytes, the most that fits beside the terminator. In "CharacterAcrossTheEnd" the cut
// falls after 30 bytes, leaving out the whole second "é". In the last case "é" fills bytes 29 and
// 30, counted from 0, and stays. A hex escape runs on through any hex digits after it, so a
// following letter from a to f would need a split literal.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceNameFieldTest,
    testing::Values(NameCase{"Short", "Monitor of Tavik_Null_Output", "Monitor of Tavik_Null_Output"},
                    NameCase{"Exactly31", k31, k31}, NameCase{"LongerCut", k31 + "g Stereo", k31},
                    NameCase{"Empty", "", ""},
                    // "é" is two bytes; at bytes 30 and 31 it would not fit whole.
                    NameCase{"CharacterAcrossTheEnd",
                             "Monitor of Audio interne St\xc3\xa9r\xc3\xa9o analogique",
                             "Monitor of Audio interne St\xc3\xa9r"},
                    NameCase{"CharacterEndingAtTheEnd", "Monitor of Audio interne Ster\xc3\xa9o",
                             "Monitor of Audio interne Ster\xc3\xa9"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

}  // namespace
