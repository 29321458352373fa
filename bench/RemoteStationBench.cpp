// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station end to end: the whole program on the offscreen platform against the simulated
// radio and the running sound server, its remote station on the loopback address, and headless Chromium
// (tests/browser/driver.py) on the real page, logged in. Side by side in one run:
//   1. a click in the page to its command on the wire: a wheel notch on VFO A's kHz digit (its FA) and a
//      mode button (its MD), from the browser's stamp of the input event to the simulator's stamp of the
//      command's last character, on an unpaced line and at the program's 4800 baud;
//   2. tone on to tone heard: from a 1000 Hz tone's stream opening on the test server's sink (its first
//      samples are written, and played, within that) to the page's audio analyser hearing its 1000 Hz bin
//      rise, with where the time goes: the capture time the first loud audio frame carries, that frame
//      out of the page's decoder, and the delay the page itself shows;
//   3. the bytes a second one client gets with audio and the waterfall on: what the server's socket to
//      it sent (the kernel's count, bytes acknowledged, WebSocket framing included) beside what the page
//      counted arriving (payloads), by kind, the text by message;
//   4. the program's CPU over the same seconds with no client, one and ten, each a browser of its own
//      with audio and the waterfall on, its share of a core per client, and by thread;
//   5. ten browsers at once: the audio frames and rows each got, the longest gap between two audio
//      frames each saw, and the program's VmRSS before they came and after.
// The page and this process share one clock: the page's times are performance.timeOrigin +
// performance.now() (ms since the epoch), this process's are std::chrono::system_clock's, and the
// simulator's are the steady clock's, carried over by their difference taken once. The page's clock is
// checked against this process's by reading it between two readings of ours; the run says how far
// apart the two were.
//   usage: tavik-bench-remote [SECONDS] [CLICKS] [TONES] [CLIENTS]   (default 30 50 10 10; run under
//          scripts/pulse-server's private server)
#include "BenchLoop.h"
#include "BrowserDriver.h"
#include "CpuTime.h"
#include "ProcessStatus.h"
#include "ProgramRig.h"
#include "ShareBench.h"
#include "TonePlayer.h"
#include "ToneProcess.h"
#include "radio/CatFormat.h"
#include "web/RemoteAccess.h"
#include "web/WebPassphrase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr char kPassphrase[] = "bench shed antenna 7";

double SystemMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The simulator's steady clock (seconds) in ms since the epoch, by the two clocks' difference now.
double SteadyToSystemMs(double steadySeconds) {
    static const double difference = SystemMs() - radiosim::RadioSim::now() * 1000;
    return steadySeconds * 1000 + difference;
}

double Largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// The whole program with its remote station listening on a free loopback port.
struct Station {
    explicit Station(int baud) : rig(Options(baud)) {
        rig.startUp();
        Program& program = *rig.program;
        program.settings.values().setValue(RemoteAccess::kPassphraseKey, HashPassphrase(kPassphrase).value());
        port = FreePort();
        program.remote->start({QHostAddress(QHostAddress::LocalHost), port});
        if (!ProgramRig::waitFor([&] { return program.remote->isListening(); })) {
            fail("the remote station did not listen");
        }
        url = program.remote->url();
    }
    static radiosim::Options Options(int baud) {
        radiosim::Options options;
        options.baud = baud;
        return options;
    }

    ProgramRig rig;
    quint16 port = 0;
    QString url;
};

// A headless Chromium on the station's page, logged in, the bench's probe in it.
class Page {
public:
    explicit Page(const Station& station, const QString& name) {
        expect(driver_.ask(QStringLiteral("open %1").arg(station.url)), "open the page");
        expect(driver_.ask(QStringLiteral("login %1 %2").arg(BrowserDriver::quoted(kPassphrase), name)),
               "log in");
        expect(
            driver_.ask(QStringLiteral("wait 30 TavikPage.station.state && TavikPage.station.state.linked")),
            "the radio's state in the page");
        static const QString probe = [] {
            QFile file(QStringLiteral(TAVIK_PAGE_PROBE));
            if (!file.open(QIODevice::ReadOnly)) {
                fail("no page probe");
            }
            return QString::fromUtf8(file.readAll())
                .replace(QRegularExpression(QStringLiteral("\\s*\n\\s*")), " ");
        }();
        eval(probe);
    }

    QJsonValue eval(const QString& expression) {
        return expect(driver_.ask(QStringLiteral("eval ") + expression), "eval").value("value");
    }
    QJsonValue waitFor(const QString& expression, double seconds) {
        const QJsonObject answer =
            driver_.ask(QStringLiteral("wait %1 %2").arg(seconds).arg(expression), seconds + 30);
        return answer.value("ok").toBool() ? answer.value("value") : QJsonValue();
    }
    void act(const QString& command) { expect(driver_.ask(command), "act"); }

    // The page's clock less this process's, from the reading of it that came back soonest, and half that
    // round trip: how far off the comparison of the two can be.
    std::pair<double, double> clockOffset() {
        double best = 1e9;
        double offset = 0;
        for (int round = 0; round < 20; ++round) {
            const double before = SystemMs();
            const double page = eval(QStringLiteral("performance.timeOrigin + performance.now()")).toDouble();
            const double after = SystemMs();
            if (after - before < best) {
                best = after - before;
                offset = page - (before + after) / 2;
            }
        }
        return {offset, best / 2};
    }

private:
    QJsonObject expect(const QJsonObject& answer, const char* what) {
        if (!answer.value("ok").toBool()) {
            std::fprintf(stderr, "the page failed to %s: %s\n", what,
                         qPrintable(answer.value("error").toString()));
            std::exit(1);
        }
        return answer;
    }

    BrowserDriver driver_;
};

// ---- 1. a click to its command on the wire ----

// One kind of click: the ms from the browser's stamp of the input event to the command on the wire, and
// the page's share of them (the event to its message going to the socket).
struct ClickSeries {
    std::vector<double> total, page;
};

struct ClickTimes {
    ClickSeries wheel, mode;
    int stale = 0;  // wheel notches the page stepped from another frequency than the last it sent
    std::pair<double, double> clock;
};

// The message the page sent for its last `type` event, and the times of both, on this process's clock.
struct PageClick {
    double event = 0;
    double sent = 0;
    QJsonValue what;  // the frequency or the mode sent
};

std::optional<PageClick> LastClick(Page& page, const QString& type, double pageOffset) {
    const QJsonValue sends = page.waitFor(QStringLiteral("TavikPage.station.probe.sends.length > 0"), 10);
    const QJsonArray events = page.eval(QStringLiteral("TavikPage.station.probe.events")).toArray();
    const QJsonArray sent = page.eval(QStringLiteral("TavikPage.station.probe.sends")).toArray();
    std::optional<double> stamp;
    for (const QJsonValue& event : events) {
        if (event.toArray().at(0).toString() == type) {
            stamp = event.toArray().at(1).toDouble() - pageOffset;
        }
    }
    if (sends.isUndefined() || !stamp || sent.isEmpty()) {
        std::fprintf(stderr, "%s: the page sent nothing for it\n", qPrintable(type));
        return std::nullopt;
    }
    const QJsonArray last = sent.last().toArray();
    return PageClick{*stamp, last.at(1).toDouble() - pageOffset, last.at(2)};
}

// The simulator's stamp of `command`'s last character, on this process's clock.
std::optional<double> OnTheWire(Station& station, const std::string& command) {
    std::optional<double> arrived;
    // The simulator stamps the command itself, so how often this looks moves nothing.
    RunFor(5, [&] {
        for (const radiosim::LoggedCommand& logged : station.rig.sim.log()) {
            if (logged.text == command) {
                arrived = SteadyToSystemMs(logged.time);
                return true;
            }
        }
        return false;
    });
    if (!arrived) {
        std::string logged;
        for (const std::string& text : station.rig.sim.commands()) {
            logged += text;
        }
        std::fprintf(stderr, "no %s on the wire within 5 s; it had %s\n", command.c_str(), logged.c_str());
    }
    return arrived;
}

// Clears what the page and the radio saw, then does `act` at another point of the poll's cycle.
void Click(Station& station, Page& page, int spread, const QString& act) {
    ProgramRig::runEvents(150 + spread % 250);
    station.rig.sim.clearLog();
    page.eval(QStringLiteral("(TavikPage.station.probe.events = [], TavikPage.station.probe.sends = [])"));
    page.act(act);
}

void Add(ClickSeries& series, const PageClick& click, std::optional<double> wire) {
    if (wire) {
        series.total.push_back(*wire - click.event);
        series.page.push_back(click.sent - click.event);
    }
}

ClickTimes Clicks(int baud, int clicks) {
    Station station(baud);
    Page page(station, QStringLiteral("clicks"));
    ClickTimes times;
    times.clock = page.clockOffset();
    const double offset = times.clock.first;
    const std::pair<const char*, cat::Mode> modes[] = {
        {"LSB", cat::Mode::Lsb}, {"CW", cat::Mode::Cw}, {"USB", cat::Mode::Usb}};
    std::optional<Frequency> last;
    for (int click = 0; click < clicks; ++click) {
        const bool up = click % 2 == 0;
        Click(station, page, click * 41, QStringLiteral("wheel A 3 %1").arg(up ? "up" : "down"));
        if (const std::optional<PageClick> wheel = LastClick(page, QStringLiteral("wheel"), offset)) {
            const auto hz = static_cast<Frequency>(wheel->what.toDouble());
            const Frequency radioHz = station.rig.sim.state().freqA;  // before the page's tune reaches it
            if (last && hz != *last + (up ? 1000 : -1000)) {
                ++times.stale;
                std::fprintf(
                    stderr,
                    "the page stepped to %lld after sending %lld, the radio's VFO A at %lld; its events, "
                    "sends "
                    "and VFO A in its last states (page ms, Hz): %s\n",
                    static_cast<long long>(hz), static_cast<long long>(*last),
                    static_cast<long long>(radioHz),
                    qPrintable(page.eval(QStringLiteral("JSON.stringify([TavikPage.station.probe.events, "
                                                        "TavikPage.station.probe.sends, "
                                                        "TavikPage.station.probe.states.slice(-6)])"))
                                   .toString()));
            }
            last = hz;
            Add(times.wheel, *wheel, OnTheWire(station, cat::FrequencyCommand(cat::Vfo::A, hz)));
        }

        const auto& [button, mode] = modes[click % 3];
        Click(station, page, click * 53,
              QStringLiteral("click \"#modes button[data-mode='%1']\"").arg(button));
        if (const std::optional<PageClick> pressed = LastClick(page, QStringLiteral("click"), offset)) {
            Add(times.mode, *pressed, OnTheWire(station, cat::ModeCommand(mode)));
        }
    }
    return times;
}

// ---- 2. tone on to tone heard ----

// Each from just before the tone's stream opens on the sink, in ms.
struct ToneTimes {
    std::vector<double> captured;  // the capture time the first loud audio frame carries (the server's stamp)
    std::vector<double> decoded;   // that frame out of the page's decoder
    std::vector<double> heard;     // the page's analyser hearing 1000 Hz
    std::vector<double> shown;     // the delay the page itself shows then (capture to playing, by its pings)
    std::vector<double> writing;   // the tone's stream opened and its first 200 ms written
    std::pair<double, double> clock;
};

ToneTimes Tones(int tones) {
    Station station(0);
    Page page(station, QStringLiteral("tones"));
    ToneTimes times;
    times.clock = page.clockOffset();
    const double offset = times.clock.first;
    page.eval(QStringLiteral("TavikPage.station.probe.listen()"));
    // The null sink's first stream takes it from two seconds of latency down to what it asks.
    {
        const TonePlayer warm(1000, 48000, 8000, 8000);
        page.waitFor(QStringLiteral("TavikPage.station.probe.level > -60"), 20);
    }
    for (int tone = 0; tone < tones; ++tone) {
        if (page.waitFor(QStringLiteral(
                             "TavikPage.station.probe.level !== null && TavikPage.station.probe.level < -90"),
                         20)
                .isUndefined()) {
            std::fprintf(stderr, "the page did not fall quiet between tones\n");
        }
        ProgramRig::runEvents(300 + (tone * 37) % 200);
        page.eval(
            QStringLiteral("(TavikPage.station.probe.heard = null, TavikPage.station.probe.loud = null,"
                           " TavikPage.station.probe.armed = true)"));
        // The stream opens and its first 200 ms are written within the constructor, which blocks while the
        // sink plays them, so the tone counts from before it (its opening counted too), and it is made
        // beside the interface thread, which serves the page meanwhile.
        double on = 0;
        double written = 0;
        std::unique_ptr<TonePlayer> player;
        std::thread starting([&] {
            on = SystemMs();
            player = std::make_unique<TonePlayer>(1000, 48000, 8000, 8000);
            written = SystemMs();
        });
        const QJsonValue heard = page.waitFor(QStringLiteral("TavikPage.station.probe.heard"), 10);
        starting.join();
        times.writing.push_back(written - on);
        if (heard.isUndefined()) {
            std::fprintf(stderr, "tone %d was not heard\n", tone + 1);
            continue;
        }
        times.heard.push_back(heard.toDouble() - offset - on);
        const QJsonArray loud = page.eval(QStringLiteral("TavikPage.station.probe.loud")).toArray();
        if (!loud.isEmpty()) {
            times.captured.push_back(loud.at(0).toDouble() - on);
            times.decoded.push_back(loud.at(1).toDouble() - offset - on);
        }
        times.shown.push_back(page.eval(QStringLiteral("TavikPage.station.player.lastDelayMs")).toDouble());
    }
    return times;
}

// ---- 3, 4, 5: clients with audio and the waterfall ----

// Bytes each established socket of the server's port has had acknowledged, by the client's port.
std::map<int, double> SocketBytes(quint16 port) {
    QProcess ss;
    ss.start(QStringLiteral("ss"),
             {QStringLiteral("-tinH"), QStringLiteral("state"), QStringLiteral("established"),
              QStringLiteral("( sport = :%1 )").arg(port)});
    ss.waitForFinished(10000);
    const QString out = QString::fromUtf8(ss.readAllStandardOutput());
    const QRegularExpression peer(QStringLiteral(":%1\\s+\\S+:(\\d+)").arg(port));
    static const QRegularExpression acked(QStringLiteral("bytes_acked:(\\d+)"));
    std::map<int, double> bytes;
    int client = -1;
    for (const QString& line : out.split('\n')) {
        const QRegularExpressionMatch address = peer.match(line);
        if (address.hasMatch()) {
            client = address.captured(1).toInt();
        }
        const QRegularExpressionMatch count = acked.match(line);
        if (count.hasMatch() && client >= 0) {
            bytes[client] = count.captured(1).toDouble();
        }
    }
    return bytes;
}

// Each thread's CPU seconds so far, by its name (threads of one name summed).
std::map<std::string, double> ThreadSeconds() {
    std::map<std::string, double> seconds;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray stat = file.readAll();
        const qsizetype open = stat.indexOf('(');
        const qsizetype close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (open < 0 || close < 0 || fields.size() < 13) {
            continue;
        }
        // After the name: state is the first field, utime the 12th, stime the 13th.
        seconds[stat.mid(open + 1, close - open - 1).toStdString()] +=
            (fields[11].toDouble() + fields[12].toDouble()) / tick;
    }
    return seconds;
}

struct Window {
    double seconds = 0;
    double cpu = 0;                         // share of a core
    std::vector<double> sent;               // bytes / s each client's socket was sent, busiest first
    std::vector<QJsonObject> got;           // each page's counts over the window
    std::map<std::string, double> threads;  // each thread's share of a core, by name
    long rssBefore = 0, rssAfter = 0;
};

// `seconds` of events with `pages` connected: the program's CPU, what its sockets sent, what the pages got.
Window Measure(Station& station, std::vector<std::unique_ptr<Page>>& pages, double seconds) {
    for (auto& page : pages) {
        page->eval(QStringLiteral("TavikPage.station.probe.reset()"));
    }
    Window window;
    window.rssBefore = StatusField("VmRSS");
    const std::map<int, double> before = SocketBytes(station.port);
    const std::map<std::string, double> threads = ThreadSeconds();
    const double cpu = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds);
    window.seconds = wall.elapsed() / 1000.0;
    window.cpu = (CpuSeconds() - cpu) / window.seconds;
    for (const auto& [name, seconds] : ThreadSeconds()) {
        const auto was = threads.find(name);
        window.threads[name] = (seconds - (was == threads.end() ? 0 : was->second)) / window.seconds;
    }
    const std::map<int, double> after = SocketBytes(station.port);
    window.rssAfter = StatusField("VmRSS");
    for (const auto& [client, bytes] : after) {
        const auto was = before.find(client);
        const double rate = (bytes - (was == before.end() ? 0 : was->second)) / window.seconds;
        if (rate > 100) {  // the WebSockets; the pages' finished HTTP requests send nothing more
            window.sent.push_back(rate);
        }
    }
    std::sort(window.sent.rbegin(), window.sent.rend());
    for (auto& page : pages) {
        window.got.push_back(page->eval(QStringLiteral("TavikPage.station.probe.counts()")).toObject());
    }
    return window;
}

double PageRate(const Window& window, int page, const char* kind) {
    return window.got[page].value(kind).toDouble() / window.seconds;
}

void Report(const ClickTimes& unpaced, const ClickTimes& paced, const ToneTimes& tones, const Window& none,
            const Window& one, const Window& ten, int clients) {
    std::printf(
        "1. a click in the page to its command on the simulator's wire     median ms   worst ms  clicks\n");
    auto click = [](const char* what, const ClickSeries& series) {
        std::printf("   %-62s %9.1f %10.1f %7zu   the page's share: median %.1f, worst %.1f\n", what,
                    Median(series.total), Largest(series.total), series.total.size(), Median(series.page),
                    Largest(series.page));
    };
    click("wheel notch on VFO A's kHz digit, unpaced line (its FA)", unpaced.wheel);
    click("mode button, unpaced line (its MD)", unpaced.mode);
    click("wheel notch on VFO A's kHz digit, 4800 baud (its FA)", paced.wheel);
    click("mode button, 4800 baud (its MD)", paced.mode);
    std::printf(
        "   (wheel notches the page stepped from a frequency it had not last sent: %d unpaced, %d at 4800 "
        "baud)\n",
        unpaced.stale, paced.stale);
    std::printf(
        "   (the page's clock against this process's: %+.2f ms, read within +-%.2f ms; goal < 50 ms)\n\n",
        unpaced.clock.first, unpaced.clock.second);

    std::printf(
        "2. a 1000 Hz tone's stream opened on the sink, to ...            median ms   worst ms   tones\n");
    auto tone = [](const char* what, const std::vector<double>& ms) {
        std::printf("   %-62s %9.0f %10.0f %7zu\n", what, Median(ms), Largest(ms), ms.size());
    };
    tone("(the stream opened and its first 200 ms written)", tones.writing);
    tone("the capture time its first loud audio frame carries", tones.captured);
    tone("that frame out of the page's decoder", tones.decoded);
    tone("the page's analyser hearing 1000 Hz rise above -60 dB", tones.heard);
    tone("(the delay the page showed then: capture to playing)", tones.shown);
    std::printf(
        "   (the page's clock against this process's: %+.2f ms, read within +-%.2f ms; goal < 300 ms)\n\n",
        tones.clock.first, tones.clock.second);

    std::printf("3. one client, audio and waterfall on, over %.0f s               bytes / s   kbit / s\n",
                one.seconds);
    const double socket = one.sent.empty() ? 0 : one.sent.front();
    std::printf("   %-62s %9.0f %10.1f\n", "the server's socket to it (acknowledged, with framing)", socket,
                socket * 8 / 1000);
    double total = 0;
    for (const char* kind : {"audio", "rows", "text"}) {
        const double rate = PageRate(one, 0, kind);
        total += rate;
        std::printf("   %-62s %9.0f %10.1f\n",
                    QStringLiteral("the page's count: %1 payloads").arg(kind).toUtf8().constData(), rate,
                    rate * 8 / 1000);
    }
    std::printf("   %-62s %9.0f %10.1f\n", "the page's count: all", total, total * 8 / 1000);
    std::printf("   (%.1f audio frames and %.1f rows a second; goal < 100 kbit/s)\n",
                PageRate(one, 0, "audioFrames"), PageRate(one, 0, "rowFrames"));
    std::printf("   the text by message, bytes / s (messages / s):");
    const QJsonObject types = one.got[0].value("types").toObject();
    for (auto type = types.begin(); type != types.end(); ++type) {
        const QJsonObject counts = type.value().toObject();
        std::printf(" %s %.0f (%.1f)", qPrintable(type.key()), counts.value("bytes").toDouble() / one.seconds,
                    counts.value("count").toDouble() / one.seconds);
    }
    const QJsonObject states = types.value("state").toObject();
    std::printf("\n   states the same as the one before: %.0f of %.0f", states.value("unchanged").toDouble(),
                states.value("count").toDouble());
    std::printf("\n\n");

    std::printf("4. the program's CPU, share of a core                             all       per client\n");
    std::printf("   %-62s %8.2f%%\n", "no client (the station listening, the media stopped)", 100 * none.cpu);
    std::printf("   %-62s %8.2f%% %9.2f%%\n", "one client", 100 * one.cpu, 100 * (one.cpu - none.cpu));
    std::printf("   %-62s %8.2f%% %9.2f%%\n", QStringLiteral("%1 clients").arg(clients).toUtf8().constData(),
                100 * ten.cpu, 100 * (ten.cpu - none.cpu) / clients);
    std::printf("   %-62s %19.2f%%\n", "each client past the first (the media's own cost aside)",
                100 * (ten.cpu - one.cpu) / std::max(1, clients - 1));
    std::printf("   (goal < 3 %% a client)\n");
    std::printf("   by thread, share of a core with none, one and %d clients:\n", clients);
    for (const auto& [name, share] : ten.threads) {
        const auto of = [&](const Window& window) {
            const auto found = window.threads.find(name);
            return found == window.threads.end() ? 0.0 : found->second;
        };
        if (of(none) + of(one) + share >= 0.0005) {
            std::printf("     %-24s %7.2f%% %7.2f%% %7.2f%%\n", name.c_str(), 100 * of(none), 100 * of(one),
                        100 * share);
        }
    }
    std::printf("\n");

    std::printf(
        "5. %d clients at once for %.0f s    audio frames   rows   worst audio gap ms   page's kbit/s "
        "(text)\n",
        clients, ten.seconds);
    for (std::size_t page = 0; page < ten.got.size(); ++page) {
        const QJsonObject& got = ten.got[page];
        const double bytes =
            got.value("audio").toDouble() + got.value("rows").toDouble() + got.value("text").toDouble();
        std::printf("   client %-2zu %30.0f %6.0f %20.0f %15.1f (%.1f)\n", page + 1,
                    got.value("audioFrames").toDouble(), got.value("rowFrames").toDouble(),
                    got.value("worstGap").toDouble(), bytes * 8 / 1000 / ten.seconds,
                    got.value("text").toDouble() * 8 / 1000 / ten.seconds);
    }
    std::printf("   each socket's kbit/s, busiest first:");
    for (const double rate : ten.sent) {
        std::printf(" %.1f", rate * 8 / 1000);
    }
    std::printf(
        "\n   the program's VmRSS: %ld kB before the %d came, %ld kB after %.0f s with them (%+ld kB)\n",
        ten.rssBefore, clients, ten.rssAfter, ten.seconds, ten.rssAfter - ten.rssBefore);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(std::atof(argv[1]), 2.0) : 30;
    const int clicks = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 50;
    const int tones = argc > 3 ? std::max(std::atoi(argv[3]), 1) : 10;
    const int clients = argc > 4 ? std::max(std::atoi(argv[4]), 2) : 10;

    const ClickTimes unpaced = Clicks(0, clicks);
    const ClickTimes paced = Clicks(4800, clicks);
    const ToneTimes heard = Tones(tones);

    Station station(0);
    // A tone in noise for the whole of it: noise is what compresses worst.
    const ToneProcess tone({QStringLiteral("--rate"), QStringLiteral("48000"), QStringLiteral("--amplitude"),
                            QStringLiteral("0.05"), QStringLiteral("--noise"), QStringLiteral("0.01"),
                            QStringLiteral("1500")});
    if (!tone.error().isEmpty()) {
        std::fprintf(stderr, "no tone: %s\n", qPrintable(tone.error()));
        return 1;
    }
    std::vector<std::unique_ptr<Page>> pages;
    const Window none = Measure(station, pages, seconds);
    pages.push_back(std::make_unique<Page>(station, QStringLiteral("client1")));
    RunFor(2);
    const Window one = Measure(station, pages, seconds);
    while (static_cast<int>(pages.size()) < clients) {
        pages.push_back(std::make_unique<Page>(station, QStringLiteral("client%1").arg(pages.size() + 1)));
    }
    RunFor(2);
    Window ten = Measure(station, pages, seconds);
    ten.rssBefore = none.rssAfter;

    Report(unpaced, paced, heard, none, one, ten, clients);
    std::printf(
        "\nSECONDS %.0f a window, %d clicks of each, %d tones; every client a headless Chromium of its own\n",
        seconds, clicks, tones);
    return 0;
}
