// SPDX-License-Identifier: GPL-3.0-or-later
// What a shared radio costs when its clients or the radio misbehave, against the goals: the whole
// program (offscreen, poll timer running) on a simulated radio paced at 4800 baud, shared on a free
// loopback port. Side by side in one run:
//   - the answer to each command with the radio answering and with it fallen silent (goal: within
//     100 ms), the first set after it falls silent, and python3-hamlib's calls timed by it either way;
//   - the growth of the process's memory while a client sends without ever reading (goal: under 5 MB
//     in 60 s), against a client that reads;
//   - N clients connecting at once, each asking f once, twice over: how many are answered and how soon,
//     and the memory they cost.
//   usage: tavik-bench-share-safety [--rounds N] [--seconds S] [--clients N]   (50, 60, 2000)
#include "ProcessStatus.h"
#include "ShareBench.h"
#include "TavikWindow.h"
#include "share/RadioSharing.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kSilentGoal = 0.100;
constexpr double kGrowthGoalMb = 5.0;

void report(const std::string& what, Series& series, double goal, const std::string& note = {}) {
    const double median = series.median();
    std::printf("  %-40s %9.3f %9.3f %9.4f %9.4f %s\n", what.c_str(), median * 1000, series.largest() * 1000,
                median / goal, series.largest() / goal, note.c_str());
}

bool linkIs(ProgramRig& rig, LinkState state) {
    return rig.program->link.report().state == state;
}

// A loopback socket of the kernel's own, blocking, connected to the server.
int Connect(quint16 port, bool blocking) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0 && errno != EINPROGRESS) {
        fail("a client could not connect");
    }
    return fd;
}

struct Command {
    std::string line;
    int lines;  // of its answer when it is served
};

// Asks each command `rounds` times and times its answer; with a `refusal` expected, the answers that
// were something else (a set served after all: one line too) are counted. The poll timer runs between
// rounds.
void timeCommands(Client& client, const std::vector<Command>& commands, int rounds, const char* state,
                  const std::string& refusal) {
    for (const Command& command : commands) {
        Series series;
        int otherwise = 0;
        for (int round = 0; round < rounds; ++round) {
            double sent = 0;
            const bool refused = !refusal.empty();
            const std::string got = client.ask(command.line, sent, refused ? 1 : command.lines);
            series.add(radiosim::RadioSim::now() - sent);
            otherwise += refused && got != refusal ? 1 : 0;
            ProgramRig::runEvents(20);
        }
        report(std::string(state) + ": " + command.line, series, kSilentGoal,
               otherwise > 0 ? std::to_string(otherwise) + " not refused" : std::string());
    }
}

// python3-hamlib's calls through the server, timed by the client itself; the program runs meanwhile.
void hamlibClient(quint16 port, int rounds, const char* state) {
    QProcess client;
    client.start(QStringLiteral(TAVIK_SHARE_CLIENT), {QString::number(port), QString::number(rounds)});
    if (!ProgramRig::waitFor([&client] { return client.state() == QProcess::NotRunning; }, 120) ||
        client.exitCode() != 0) {
        std::fputs(client.readAllStandardError().constData(), stderr);
        fail("python3-hamlib's client failed (scripts/setup installs python3-hamlib)");
    }
    for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) {
            std::printf("  %-14s %s\n", state, line.constData());
        }
    }
}

void silentRadio(ProgramRig& rig, quint16 port, int rounds) {
    std::printf("Answers, median and largest (ms), against the goal of %.0f ms:\n", kSilentGoal * 1000);
    std::printf("  %-40s %9s %9s %9s %9s\n", "", "median", "largest", "med/goal", "max/goal");
    Client client(port);
    timeCommands(client, {{"f", 1}, {"m", 2}, {"s", 2}, {"v", 1}}, rounds, "linked", {});
    Series firstSet;
    for (int round = 0; round < 5; ++round) {
        rig.sim.clearFaults();
        ProgramRig::waitFor([&rig] { return linkIs(rig, LinkState::Linked); });
        ProgramRig::runEvents(300);
        rig.sim.addFault({radiosim::FaultKind::Silence});
        double sent = 0;
        client.ask("F " + std::to_string(7000000 + 1000 * round), sent);
        firstSet.add(radiosim::RadioSim::now() - sent);
    }
    ProgramRig::waitFor([&rig] { return linkIs(rig, LinkState::NotAnswering); });
    timeCommands(client, {{"f", 1}, {"F 7074000", 1}, {"m", 2}, {"M CW 0", 1}, {"s", 2}, {"v", 1}}, rounds,
                 "not answering", "RPRT -5\n");
    report("the first F once the radio falls silent", firstSet, kSilentGoal);
    std::printf("python3-hamlib, %d calls each: median and largest (ms), the last call's error code:\n", rounds);
    hamlibClient(port, rounds, "not answering");
    rig.sim.clearFaults();
    ProgramRig::waitFor([&rig] { return linkIs(rig, LinkState::Linked); });
    hamlibClient(port, rounds, "linked");
}

// A client sending "f" as fast as the server takes it, for `seconds`, reading its answers or not.
void memoryUnder(quint16 port, int seconds, bool reads) {
    std::atomic<bool> stop{false};
    std::atomic<long long> written{0};
    std::thread client([&] {
        const int fd = Connect(port, true);
        const std::string lines = [] {
            std::string text;
            for (int i = 0; i < 2048; ++i) {
                text += "f\n";
            }
            return text;
        }();
        std::vector<char> answers(65536);
        while (!stop) {
            pollfd ready{fd, static_cast<short>(POLLOUT | (reads ? POLLIN : 0)), 0};
            if (::poll(&ready, 1, 100) <= 0) {
                continue;
            }
            if ((ready.revents & POLLIN) != 0) {
                ::recv(fd, answers.data(), answers.size(), MSG_DONTWAIT);
            }
            if ((ready.revents & POLLOUT) != 0) {
                const ssize_t sent = ::send(fd, lines.data() + written % 2, lines.size() - written % 2,
                                            MSG_DONTWAIT | MSG_NOSIGNAL);
                written += std::max<ssize_t>(sent, 0);
            }
        }
        ::close(fd);
    });
    const long rss = StatusField("VmRSS");
    const long anon = StatusField("RssAnon");
    std::printf("A client that %s, %d s:\n  %6s %10s %10s %12s\n", reads ? "reads its answers" : "never reads",
                seconds, "s", "VmRSS kB", "RssAnon kB", "sent kB");
    long lastRss = rss;
    long lastAnon = anon;
    for (int at = 0; at <= seconds; at += 10) {
        lastRss = StatusField("VmRSS");
        lastAnon = StatusField("RssAnon");
        std::printf("  %6d %10ld %10ld %12lld\n", at, lastRss, lastAnon, written.load() / 1024);
        if (at < seconds) {
            ProgramRig::runEvents(std::min(10, seconds - at) * 1000);
        }
    }
    stop = true;
    client.join();
    const double growthMb = static_cast<double>(lastAnon - anon) / 1024;
    std::printf("  RssAnon growth %.2f MB (VmRSS %.2f MB), growth / goal %.3f\n", growthMb,
                static_cast<double>(lastRss - rss) / 1024, growthMb / kGrowthGoalMb);
}

// `count` clients connect at once; each sends f when connected and counts once its answer is in. The
// memory is read at its peak, with every client connected, and once they have all gone again.
void connectAtOnce(RadioSharing& sharing, quint16 port, int count) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const long anon = StatusField("RssAnon");
    const std::size_t heap = mallinfo2().uordblks;
    std::atomic<bool> done{false};
    int connected = 0;
    int answered = 0;
    double allConnected = 0;
    double allAnswered = 0;
    std::thread clients([&] {
        QElapsedTimer clock;
        clock.start();
        std::vector<pollfd> fds;
        std::vector<int> state(static_cast<std::size_t>(count), 0);  // 0 connecting, 1 asked, 2 answered
        for (int i = 0; i < count; ++i) {
            fds.push_back({Connect(port, false), POLLOUT, 0});
        }
        while (answered < count && clock.elapsed() < 60000) {
            if (::poll(fds.data(), fds.size(), 100) <= 0) {
                continue;
            }
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (state[i] == 0 && (fds[i].revents & POLLOUT) != 0) {
                    int error = 0;
                    socklen_t length = sizeof error;
                    getsockopt(fds[i].fd, SOL_SOCKET, SO_ERROR, &error, &length);
                    if (error == 0 && ::send(fds[i].fd, "f\n", 2, MSG_NOSIGNAL) == 2) {
                        state[i] = 1;
                        fds[i].events = POLLIN;
                        if (++connected == count) {
                            allConnected = static_cast<double>(clock.nsecsElapsed()) / 1e9;
                        }
                    }
                } else if (state[i] == 1 && (fds[i].revents & POLLIN) != 0) {
                    char answer[64];
                    if (::recv(fds[i].fd, answer, sizeof answer, 0) > 0) {
                        state[i] = 2;
                        fds[i].events = 0;
                        if (++answered == count) {
                            allAnswered = static_cast<double>(clock.nsecsElapsed()) / 1e9;
                        }
                    }
                }
            }
        }
        const long peak = StatusField("RssAnon");
        for (const pollfd& fd : fds) {
            ::close(fd.fd);
        }
        std::printf("%d clients at once: %d connected in %.2f s, %d answered in %.2f s; RssAnon +%.2f MB\n",
                    count, connected, allConnected, answered, allAnswered,
                    static_cast<double>(peak - anon) / 1024);
        done = true;
    });
    ProgramRig::waitFor([&done] { return done.load(); }, 120);
    clients.join();
    ProgramRig::waitFor([&sharing] { return sharing.statusText() == QStringLiteral("Shared: 0 clients"); }, 60);
    // The heap in use tells what is still held from what the allocator keeps for the next burst.
    std::printf("  once they have gone: RssAnon +%.2f MB, heap in use %+.2f MB\n",
                static_cast<double>(StatusField("RssAnon") - anon) / 1024,
                (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heap)) / (1024 * 1024));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("rounds of each command"),
                                    QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("length of each memory run"),
                                     QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption clients(QStringLiteral("clients"), QStringLiteral("clients connecting at once"),
                                     QStringLiteral("N"), QStringLiteral("2000"));
    parser.addOptions({rounds, seconds, clients});
    parser.addHelpOption();
    parser.process(app);

    radiosim::Options options;
    options.baud = 4800;
    ProgramRig rig(options);
    rig.connect();
    if (!linkIs(rig, LinkState::Linked)) {
        fail("no link to the simulated radio");
    }
    rig.program->link.startPolling();
    RadioSharing& sharing = *rig.program->sharing;
    sharing.start({QHostAddress(QHostAddress::LocalHost), 0});
    ProgramRig::waitFor([&sharing] { return sharing.statusText().startsWith("Shared"); });
    const quint16 port = sharing.address().port;

    silentRadio(rig, port, parser.value(rounds).toInt());
    // Twice: what the first leaves in the allocator's hands, the second takes up again.
    connectAtOnce(sharing, port, parser.value(clients).toInt());
    connectAtOnce(sharing, port, parser.value(clients).toInt());
    memoryUnder(port, parser.value(seconds).toInt(), true);
    memoryUnder(port, parser.value(seconds).toInt(), false);
    return 0;
}
