// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station as a browser meets it: the whole program on the offscreen platform against the
// simulated radio (unpaced) and the running sound server, its remote station open on loopback, and
// headless Chromium on the page (tests/browser/driver.py), side by side in one run:
//   - a wheel step on a digit in the page to its command on the radio's wire: from the page's send (its
//     clock) to the command's arrival in the simulator's log (mapped onto the same clock, to a few tenths
//     of a millisecond);
//   - a tone switched on in the sound server's sink to the page's analyser hearing it, against the
//     delay the page shows;
//   - the bytes a second the page receives with audio and the waterfall, text and binary, with a tone in
//     noise playing.
//   usage: tavik-bench-remote-page [STEPS]   (default 20; run under scripts/pulse-server's private server)
#include "BrowserDriver.h"
#include "ProgramRig.h"
#include "TonePlayer.h"
#include "web/RemoteAccess.h"
#include "web/WebPassphrase.h"

#include <QApplication>
#include <QJsonArray>
#include <QTcpServer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char kPassphrase[] = "bench passphrase";

// The system clock in milliseconds since the epoch, to the microsecond, as the page's clock counts.
double EpochMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The simulator's clock (seconds, steady) in the epoch's milliseconds, as read now.
double SimToEpochOffset() {
    const double before = EpochMs();
    const double sim = radiosim::RadioSim::now() * 1000;
    const double after = EpochMs();
    return (before + after) / 2 - sim;
}

struct Station {
    Station() {
        rig.program->settings.values().setValue(RemoteAccess::kPassphraseKey,
                                               HashPassphrase(QString::fromLatin1(kPassphrase)).value());
        rig.startUp();
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        bool done = false;
        rig.program->remote->apply({true, {QHostAddress(QHostAddress::LocalHost), port}, false, std::chrono::seconds(180)},
                                   [&done](const std::optional<QString>&) { done = true; });
        ProgramRig::waitFor([&] { return done && rig.program->remote->isListening(); });
        page.must(QStringLiteral("open %1").arg(rig.program->remote->url()));
        page.must(QStringLiteral("login %1 bench").arg(BrowserDriver::quoted(kPassphrase)));
        page.waitFor("TavikPage.station.state && TavikPage.station.state.linked && TavikPage.station.hasControl()");
    }

    ProgramRig rig;
    BrowserDriver page;
};

// Wheel steps on VFO A's 10 Hz digit: each from the page's send to the FA command on the wire.
std::vector<double> StepToWire(Station& station, int steps) {
    station.page.must("eval (TavikPage.station.sendTimes = [], TavikPage.station.send = ((send) => function (m) {"
                      " if (m.t === 'tune') this.sendTimes.push(performance.timeOrigin + performance.now());"
                      " send.call(this, m); })(TavikPage.station.send), true)");
    std::vector<double> times;
    for (int step = 0; step < steps; ++step) {
        const std::int64_t before = station.rig.sim.state().freqA;
        station.rig.sim.clearLog();
        station.page.must("wheel A 1 up");
        ProgramRig::waitFor([&] { return station.rig.sim.state().freqA == before + 10; });
        const double sent = station.page.must("eval TavikPage.station.sendTimes.pop()").value("value").toDouble();
        const double offset = SimToEpochOffset();
        for (const radiosim::LoggedCommand& command : station.rig.sim.log()) {
            if (command.text.rfind("FA", 0) == 0 && command.text.size() == 14) {  // the set, not a read
                times.push_back(command.time * 1000 + offset - sent);
                break;
            }
        }
    }
    return times;
}

// A 1000 Hz tone switched on, to the first analyser frame in the page whose peak it is.
std::vector<double> ToneToPage(Station& station, int rounds) {
    station.page.must("eval (window.heardAt = null, clearInterval(window.listening), window.listening = setInterval(() => {"
                      " const a = TavikPage.station.player.analyser; if (!a || window.heardAt) return;"
                      " const l = new Float32Array(a.frequencyBinCount); a.getFloatFrequencyData(l);"
                      " let b = 1; for (let i = 1; i < l.length; ++i) if (l[i] > l[b]) b = i;"
                      " if (l[b] > -60 && Math.abs(b * a.context.sampleRate / a.fftSize - 1000) < 25)"
                      "   window.heardAt = performance.timeOrigin + performance.now(); }, 2), true)");
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        station.page.must("eval (window.heardAt = null, true)");
        double on = 0;
        {
            on = EpochMs();
            const TonePlayer tone(1000, 48000, 8000, 8000);
            station.page.waitFor("window.heardAt");
            times.push_back(station.page.must("eval window.heardAt").value("value").toDouble() - on);
        }
        // Silence again before the next round: the analyser no longer hears it.
        station.page.waitFor("(() => { const a = TavikPage.station.player.analyser;"
                             " const l = new Float32Array(a.frequencyBinCount); a.getFloatFrequencyData(l);"
                             " return Math.max(...l) < -90; })()");
    }
    return times;
}

// What the page receives in `seconds` with a tone in noise playing, a second at a time.
std::pair<double, double> BytesPerSecond(Station& station, int seconds) {
    const TonePlayer tone(1000, 48000, 4000, 4000, kTavikNullSink, {800, 7});
    station.page.must("eval (window.got = {text: 0, binary: 0}, TavikPage.station.socket.addEventListener('message',"
                      " (e) => { if (typeof e.data === 'string') window.got.text += e.data.length;"
                      " else window.got.binary += e.data.byteLength; }), true)");
    ProgramRig::runEvents(seconds * 1000);
    const QJsonObject got = station.page.must("eval window.got").value("value").toObject();
    return {got.value("text").toDouble() / seconds, got.value("binary").toDouble() / seconds};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    Station station;

    const std::vector<double> wire = StepToWire(station, steps);
    std::printf("wheel step in the page to FA on the wire: median %.1f ms, longest %.1f ms (%zu steps)\n",
                Median(wire), Largest(wire), wire.size());
    const std::vector<double> heard = ToneToPage(station, 5);
    const QString delay = station.page.must("eval document.getElementById('delay').textContent").value("value").toString();
    std::printf("tone on in the sink to heard in the page: median %.0f ms, longest %.0f ms (5 rounds); the page shows %s\n",
                Median(heard), Largest(heard), qPrintable(delay));
    const auto [text, binary] = BytesPerSecond(station, 10);
    std::printf("the page receives %.0f bytes/s of text and %.0f bytes/s of frames: %.1f kbit/s in all\n", text, binary,
                (text + binary) * 8 / 1000);
    return 0;
}
