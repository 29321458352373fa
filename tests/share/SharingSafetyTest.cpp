// SPDX-License-Identifier: GPL-3.0-or-later
// Sharing the radio safely: a radio that cannot answer holds no client up, a client that does not read
// its answers holds no memory, the address is the one the operator meant, and PTT never waits on the
// operator. The whole program on the simulated radio, with raw clients and Hamlib's rigctl.
#include "LinkStatusLine.h"
#include "ShareRig.h"
#include "TavikWindow.h"
#include "config/ConfigRecord.h"
#include "share/RigctlServer.h"

#include <QDir>
#include <QLabel>
#include <QTcpServer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Holds the link's thread in a job of its own while it lives, so nothing posted after it can run:
// whatever a client is answered meanwhile was answered without the radio. The job shares the state
// it waits on, as it may still be waking when the holder has gone.
class HeldLinkThread {
public:
    explicit HeldLinkThread(LinkThread& link) : state_(std::make_shared<State>()) {
        link.post([state = state_](RadioLink&) {
            std::unique_lock lock(state->mutex);
            state->holding = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&state] { return state->released; });
        });
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [this] { return state_->holding; });
    }
    ~HeldLinkThread() {
        const std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false;
        bool released = false;
    };
    std::shared_ptr<State> state_;
};

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

const QLabel& SharingLabel(PanelRig& rig) {
    return control<QLabel>(rig.program().main().StatusLine(), "Sharing");
}

bool StateIs(PanelRig& rig, LinkState state) {
    return rig.program().link.report().state == state;
}

// The radio fallen silent, its line lost, or no port at all: the program's link in each of the states
// in which the radio cannot answer, reached as an operator meets them.
struct SilentRow {
    const char* name;
    std::function<void(ShareRig&)> silence;
    LinkState state;
};

const std::vector<SilentRow>& SilentRows() {
    static const std::vector<SilentRow> rows = {
        {"the radio fallen silent",
         [](ShareRig& rig) {
             rig.sim().addFault({radiosim::FaultKind::Silence});
             rig.poll();
         },
         LinkState::NotAnswering},
        {"the line lost",
         [](ShareRig& rig) {
             rig.sim().hangUp();
             rig.poll();
         },
         LinkState::LineLost},
        {"no port",
         [](ShareRig& rig) {
             SetSerialDevicePath(rig.program().configuration.Record(), "/dev/tavik-no-such-port");
             rig.rig.connect();
         },
         LinkState::NoPort},
    };
    return rows;
}

// Every command that needs the radio is refused with rigctld's "Communication timed out" while the
// link's thread is held, so none waited on the radio or on its time-outs, and none reached the radio;
// those that need no radio are still answered.
TEST(SharingSafetyTest, WhileTheRadioCannotAnswerEveryCommandThatNeedsItIsRefusedAtOnce) {
    const std::pair<QByteArray, QString> commands[] = {
        {"f", "RPRT -5\n"},
        {"F 7074000", "RPRT -5\n"},
        {"f VFOB", "RPRT -5\n"},
        {"F VFOB 7030000", "RPRT -5\n"},
        {"m", "RPRT -5\n"},
        {"M CW 0", "RPRT -5\n"},
        {"v", "RPRT -5\n"},
        {"V VFOB", "RPRT -5\n"},
        {"s", "RPRT -5\n"},
        {"S 1 VFOB", "RPRT -5\n"},
        {"i", "RPRT -5\n"},
        {"I 7010000", "RPRT -5\n"},
        {"X USB 0", "RPRT -5\n"},
        {"j", "RPRT -5\n"},
        {"J 100", "RPRT -5\n"},
        {"t", "RPRT -5\n"},
        {"l STRENGTH", "RPRT -5\n"},
        {"+\\get_vfo_info VFOA", "get_vfo_info: VFOA\nRPRT -5\n"},
        {"\\chk_vfo", "1\n"},
        {"l ?", "STRENGTH \n"},
        {"\\get_powerstat", "0\n"},
    };
    for (const SilentRow& row : SilentRows()) {
        SCOPED_TRACE(row.name);
        ShareRig rig;
        row.silence(rig);
        ASSERT_TRUE(ProgramRig::waitFor([&] { return StateIs(rig, row.state); }));
        rig.program().clock.advance(2);  // what the radio last reported is too old to answer from
        rig.clearLog();
        RawClient client(rig.port());
        {
            HeldLinkThread held(rig.program().link);
            for (const auto& [line, answer] : commands) {
                EXPECT_EQ(client.ask(line, static_cast<int>(answer.count('\n'))), answer) << line.toStdString();
            }
        }
        EXPECT_EQ(rig.sim().state().freqA, 14195000);
        rig.rig.drain();
        if (row.state == LinkState::NotAnswering) {
            EXPECT_EQ(rig.sent(), Strings{});
        }
    }
}

// A client's read that waits behind the poll which finds the radio silent is refused once the poll
// ends, without a time-out of its own: the status query on the wire is the poll's alone.
TEST(SharingSafetyTest, AReadQueuedBehindThePollThatFindsTheRadioSilentDoesNotWaitAgain) {
    ShareRig rig;
    rig.sim().addFault({radiosim::FaultKind::Silence});
    rig.program().clock.advance(2);
    rig.clearLog();
    RawClient client(rig.port());
    rig.pollWhile([&client] { client.send("f\n"); });
    EXPECT_EQ(client.lines(1), "RPRT -5\n");
    EXPECT_TRUE(StateIs(rig, LinkState::NotAnswering));
    EXPECT_EQ(rig.sent(), Strings{"IF;"});

    // The radio answers again: the next poll links it, and the clients are served as before.
    rig.sim().clearFaults();
    rig.poll();
    EXPECT_TRUE(StateIs(rig, LinkState::Linked));
    EXPECT_EQ(client.ask("f"), "14195000\n");
}

// Clients asking while a read of the radio is on its way wait on it, rather than on a read each at the
// line's pace: the status query goes out once, answered late, and all of them are answered from it.
TEST(SharingSafetyTest, ClientsAskingTogetherShareOneReadOfTheRadio) {
    ShareRig rig;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(std::make_unique<RawClient>(rig.port()));
    }
    rig.sim().addFault({radiosim::FaultKind::Late, "IF", 0, 1, 500});
    rig.program().clock.advance(2);
    rig.clearLog();
    clients.front()->send("f\n");
    ASSERT_TRUE(rig.sim().waitForCommands(1, 10));
    for (const auto& client : clients) {
        if (client != clients.front()) {
            client->send("f\n");
        }
    }
    for (const auto& client : clients) {
        EXPECT_EQ(client->lines(1), "14195000\n");
    }
    EXPECT_EQ(rig.sent(), Strings{"IF;"});
}

// Hamlib's own client, on a radio fallen silent: each command it sends is told the radio does not
// answer, and none of them reaches the radio.
TEST(SharingSafetyTest, RigctlIsToldTheRadioDoesNotAnswer) {
    ShareRig rig;
    rig.sim().addFault({radiosim::FaultKind::Silence});
    rig.poll();
    ASSERT_TRUE(StateIs(rig, LinkState::NotAnswering));
    rig.program().clock.advance(2);
    rig.clearLog();
    // rigctl prints "get_freq: error = " and its trace, and ends each failure with Hamlib's words.
    const QStringList printed = rig.rigctl({"f", "currVFO", "F", "currVFO", "7074000", "m", "currVFO"}).split(QLatin1Char('\n'));
    QStringList failed;
    for (const QString& line : printed) {
        if (line.contains(QStringLiteral(": error = "))) {
            failed << line.section(QLatin1Char(':'), 0, 0);
        }
    }
    EXPECT_EQ(failed, (QStringList{"get_freq", "set_freq", "get_mode"})) << printed.join('\n').toStdString();
    EXPECT_EQ(printed.count(QStringLiteral("Communication timed out")), 3);
    rig.rig.drain();
    EXPECT_EQ(rig.sent(), Strings{});
}

// A client that reads its answers only when the test says so, on a socket of the kernel's own, and the
// server's end of its connection, found among this process's descriptors. The client's buffers and the
// server's send buffer are made small, so that what the kernel holds of the answers is soon full and
// what the server itself holds shows. (The server's receive buffer is left alone: shrunk under a
// connection, the kernel drops what it had let in, and the client waits on its retransmissions.)
class UnreadingClient {
public:
    explicit UnreadingClient(quint16 port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        shrinkBuffers(fd_);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
            ADD_FAILURE() << "no connection: " << std::strerror(errno);
        }
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        ProgramRig::waitFor([this] { return (serverFd_ = serverEnd()) >= 0; });
        const int size = kBuffer;
        ::setsockopt(serverFd_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    ~UnreadingClient() { ::close(fd_); }
    UnreadingClient(const UnreadingClient&) = delete;
    UnreadingClient& operator=(const UnreadingClient&) = delete;

    // Writes what it can of `bytes` without waiting: how much, or 0 when the line takes nothing now.
    qint64 send(const QByteArray& bytes) {
        const ssize_t sent = ::send(fd_, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN) {
            ADD_FAILURE() << "send: " << std::strerror(errno);
        }
        return std::max<ssize_t>(sent, 0);
    }
    // Reads `count` bytes, waiting for them as long as the server keeps sending.
    QByteArray read(qint64 count) {
        QByteArray bytes;
        char buffer[65536];
        ProgramRig::waitFor([&] {
            const ssize_t got = ::recv(fd_, buffer, std::min<qint64>(sizeof buffer, count - bytes.size()), 0);
            if (got > 0) {
                bytes.append(buffer, static_cast<qsizetype>(got));
            }
            return bytes.size() >= count;
        });
        return bytes;
    }

    // What the kernel holds: the client's lines the server has not read yet, and the answers the
    // client has not read yet.
    qint64 linesUnread() const { return queued(serverFd_, SIOCINQ) + queued(fd_, SIOCOUTQ); }
    qint64 answersUnread() const { return queued(serverFd_, SIOCOUTQ) + queued(fd_, SIOCINQ); }

private:
    static constexpr int kBuffer = 4096;

    static void shrinkBuffers(int fd) {
        const int size = kBuffer;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    static qint64 queued(int fd, unsigned long request) {
        int bytes = 0;
        ::ioctl(fd, request, &bytes);
        return bytes;
    }
    static bool same(const sockaddr_in& a, const sockaddr_in& b) {
        return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
    }
    // The descriptor whose own address is this client's peer and whose peer is this client.
    int serverEnd() const {
        sockaddr_in mine{};
        sockaddr_in theirs{};
        socklen_t length = sizeof mine;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&mine), &length);
        length = sizeof theirs;
        ::getpeername(fd_, reinterpret_cast<sockaddr*>(&theirs), &length);
        for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
            const int fd = name.toInt();
            sockaddr_in local{};
            sockaddr_in peer{};
            socklen_t size = sizeof local;
            if (fd == fd_ || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
                local.sin_family != AF_INET) {
                continue;
            }
            size = sizeof peer;
            if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && same(local, theirs) &&
                same(peer, mine)) {
                return fd;
            }
        }
        return -1;
    }

    int fd_ = -1;
    int serverFd_ = -1;
};

// A client that sends and never reads is read no further once its answers pile up: the server holds at
// most kMostUnsent of them, the client's further lines wait in the kernel, and its writes stop. Read
// at last, every line gets its answer, in order. Another client is served meanwhile.
TEST(SharingSafetyTest, AClientThatDoesNotReadItsAnswersIsNotReadUntilTheyDrain) {
    ShareRig rig;
    UnreadingClient flood(rig.port());
    RawClient other(rig.port());
    const QByteArray lines = QByteArray("f\n").repeated(2048);
    constexpr qint64 kCap = 8 * 1024 * 1024;  // far beyond what the kernel's buffers hold
    qint64 written = 0;
    // Stalled: the line takes nothing though the server has answered the other client since.
    for (int stalls = 0; written < kCap && stalls < 5;) {
        const qint64 sent = flood.send(lines.mid(written % 2));  // the stream stays "f\n f\n ..."
        written += sent;
        stalls = sent > 0 ? 0 : stalls + 1;
        if (sent == 0) {
            ASSERT_EQ(other.ask("\\chk_vfo"), "1\n");
        }
    }
    ASSERT_LT(written, kCap) << "the server read on";
    // Each line the server took is answered with "14195000\n" (9 bytes): beyond what the kernel holds,
    // the server holds at most kMostUnsent of its answers and the one that crossed it, and has read ahead
    // at most its socket's buffer and one read, 4 kB each.
    const qint64 taken = written - flood.linesUnread();
    const qint64 answered = flood.answersUnread() + RigctlSession::kMostUnsent + 9;
    EXPECT_LE(taken, answered / 9 * 2 + 8192) << written << " written";

    const qint64 count = written / 2;
    const QByteArray answers = flood.read(count * 9);
    EXPECT_EQ(answers.size(), count * 9);
    EXPECT_EQ(answers, QByteArray("14195000\n").repeated(count));
    EXPECT_EQ(other.ask("f"), "14195000\n");
}

// The operator's choice is what the settings keep: --share's address serves this run only, and turning
// sharing off and on in the program shares where the settings say, and keeps that.
TEST(SharingSafetyTest, TheCommandLinesAddressIsNotKept) {
    PanelRig rig;
    QSettings& settings = rig.program().settings.values();
    const QString stored = QStringLiteral("127.0.0.1:%1").arg(FreePort());
    settings.setValue(RadioSharing::kAddressKey, stored);
    RadioSharing& sharing = *rig.program().sharing;
    const quint16 given = FreePort();
    sharing.StartSharing(ShareAddress{QHostAddress(QHostAddress::LocalHost), given});
    ASSERT_TRUE(ProgramRig::waitFor([&] { return sharing.statusText().startsWith("Shared"); }));
    EXPECT_EQ(sharing.address().port, given);
    EXPECT_FALSE(settings.contains(RadioSharing::kEnabledKey));
    EXPECT_EQ(settings.value(RadioSharing::kAddressKey).toString(), stored);

    sharing.toggle();
    EXPECT_FALSE(settings.value(RadioSharing::kEnabledKey).toBool());
    sharing.toggle();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return sharing.statusText().startsWith("Shared"); }));
    EXPECT_EQ(sharing.address().text(), stored);
    EXPECT_TRUE(settings.value(RadioSharing::kEnabledKey).toBool());
    EXPECT_EQ(settings.value(RadioSharing::kAddressKey).toString(), stored);
}

// Every address but the loopback's lets other machines in, and the status line's tool tip says so.
TEST(SharingSafetyTest, AnAddressOpenToTheNetworkSaysSoInTheStatusLine) {
    const QString warning = QStringLiteral("open to the network: any program on it can change the radio");
    const std::pair<QHostAddress, bool> rows[] = {
        {QHostAddress(QHostAddress::LocalHost), false},
        {QHostAddress(QHostAddress::LocalHostIPv6), false},
        {QHostAddress(QHostAddress::AnyIPv4), true},
        {QHostAddress(QHostAddress::AnyIPv6), true},
    };
    PanelRig rig;
    RadioSharing& sharing = *rig.program().sharing;
    for (const auto& [address, open] : rows) {
        SCOPED_TRACE(address.toString().toStdString());
        sharing.start({address, 0});
        ASSERT_TRUE(ProgramRig::waitFor([&] { return sharing.statusText().startsWith("Shared"); }));
        EXPECT_EQ(SharingLabel(rig).toolTip().contains(warning), open) << SharingLabel(rig).toolTip().toStdString();
        EXPECT_EQ(SharingLabel(rig).text(), "Shared: 0 clients");
    }
}

// On a port without modem lines a client's PTT is refused at once, with no box for the operator to
// close; the status line says it once, and the transmitter stays unkeyed.
TEST(SharingSafetyTest, PttOnAPortThatCannotKeyIsRefusedAtOnceAndToldInTheStatusLine) {
    ShareRig rig;
    rig.rig.port->realLines = true;
    rig.program().settings.values().setValue(RadioSharing::kDtrForPttKey, true);
    RawClient client(rig.port());
    EXPECT_EQ(client.ask("T 1"), "RPRT -11\n");
    EXPECT_EQ(client.ask("T 1"), "RPRT -11\n");
    EXPECT_EQ(client.ask("f"), "14195000\n");
    EXPECT_EQ(rig.messages(), QStringList{});
    EXPECT_FALSE(rig.rig.port->dtr());
    EXPECT_EQ(SharingLabel(rig).text(), "Shared: 1 client, cannot key");
    EXPECT_TRUE(SharingLabel(rig).toolTip().endsWith(
        QStringLiteral("A client asked to key the transmitter and could not: %1 has no DTR line.")
            .arg(QString::fromStdString(rig.sim().devicePath()))))
        << SharingLabel(rig).toolTip().toStdString();
}

}  // namespace
