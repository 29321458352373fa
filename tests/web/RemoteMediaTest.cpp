// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station's media serving the real station (on a recording hub) in the whole program, against
// the simulated radio and a sound server of the test's own: a tone into the sink comes out of the audio
// frames (decoded here with libopus) and the scope rows at its frequency, a client's click on the rows
// tunes as the Band Scope's does, a client's microphone plays into the sink only while it holds PTT, and
// a sound server that goes away is told once and heard again.
#include "DurationsForTest.h"
#include "OwnSoundServer.h"
#include "PanelRig.h"
#include "StationRig.h"
#include "SoundSupport.h"
#include "TonePlayer.h"
#include "spectrum/BandScopeWindow.h"
#include "spectrum/ModelScopeRadio.h"
#include "web/OpusVoice.h"
#include "web/RemoteStation.h"
#include "web/RemoteMedia.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>

#include <opus.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRate = 48000;
constexpr double kAmplitude = 8000;

// The retune among what the radio received: VFO A read, then set. The passes may read beside it (the
// station keeps the VFOs and the meters read for its clients), so only the set is counted, and a read
// must come before it.
std::vector<std::string> Retune(const std::vector<std::string>& sent) {
    std::vector<std::string> sets;
    bool read = false;
    for (const std::string& command : sent) {
        if (command == "FA;") {
            read = true;
        } else if (command.rfind("FA", 0) == 0) {
            EXPECT_TRUE(read) << command << " was not read first";
            sets.push_back(command);
        }
    }
    return sets;
}

// The media serving the real station on a recording hub, with one client, Anna, who may transmit.
struct MediaRig {
    explicit MediaRig(PanelRig::Link link = PanelRig::Link::Connected) : station(link) {
        Program& program = station.program();
        media = std::make_unique<RemoteMedia>(RemoteMediaParts{std::make_unique<ModelScopeRadio>(program.model, program.link),
                                                               *program.waveIn, program.settings.values()});
        media->serve(*station.station, [this](const QString& text) { told << text; });
        station.station->setMayTransmit(true);
    }
    ~MediaRig() {
        station.station->setMedia(nullptr);
        media.reset();
    }

    PanelRig& panels() { return station; }
    // Anna joins, and wants both kinds of frame, as a page does at first.
    void join() { station.hub.join(1, QStringLiteral("Anna")); }
    std::vector<MediaFrame> frames(MediaKind kind) const {
        std::vector<MediaFrame> found;
        for (const QByteArray& bytes : station.hub.frames(1)) {
            const std::optional<MediaFrame> frame = ReadMediaFrame(bytes);
            EXPECT_TRUE(frame);
            if (frame && frame->kind == kind) {
                found.push_back(*frame);
            }
        }
        return found;
    }
    // Waits for `count` more frames of the kind, and gives them.
    std::vector<MediaFrame> more(MediaKind kind, std::size_t count) const {
        const std::size_t from = frames(kind).size();
        EXPECT_TRUE(ProgramRig::waitFor([&] { return frames(kind).size() >= from + count; }));
        const std::vector<MediaFrame> all = frames(kind);
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    // The last scope message Anna was sent.
    QJsonObject scope() const { return station.hub.last(1, QStringLiteral("scope")); }
    // Anna's click at `audio`: the notice it brought her (none once the retune went out), and what the
    // radio received for it.
    std::pair<QString, Strings> click(double audio) {
        station.clearLog();
        const qsizetype notices = station.notices(1).size();
        station.hub.say(1, QStringLiteral(R"({"t":"scopeClick","audio":%1})").arg(audio).toUtf8());
        station.rig.drain();
        ProgramRig::waitFor([&] { return station.notices(1).size() > notices || !Retune(station.sent()).empty(); });
        station.rig.drain();
        return {station.notices(1).size() > notices ? station.lastNotice(1) : QString(), station.sent()};
    }
    void ptt(bool on) { station.hub.say(1, on ? R"({"t":"ptt","on":true})" : R"({"t":"ptt","on":false})"); }
    void speak(const QByteArray& frame) { emit station.hub.receivedMedia(1, frame); }

    StationRig station;
    std::unique_ptr<RemoteMedia> media;
    QStringList told;
};

std::vector<float> Decode(const std::vector<MediaFrame>& frames) {
    int error = 0;
    OpusDecoder* decoder = opus_decoder_create(kRate, 1, &error);
    std::vector<float> samples;
    std::vector<float> block(5760);
    for (const MediaFrame& frame : frames) {
        const int n = opus_decode_float(decoder, reinterpret_cast<const unsigned char*>(frame.payload.constData()),
                                        static_cast<opus_int32>(frame.payload.size()), block.data(), 5760, 0);
        EXPECT_EQ(n, frame.count);
        samples.insert(samples.end(), block.begin(), block.begin() + std::max(n, 0));
    }
    opus_decoder_destroy(decoder);
    return samples;
}

// The bin a row shows `hz` in, as the scope message lays the bins out.
int BinOf(const QJsonObject& scope, double hz) {
    const double low = scope["low"].toDouble();
    const double high = scope["high"].toDouble();
    return static_cast<int>(std::lround((hz - low) / (high - low) * (scope["bins"].toInt() - 1)));
}

// 20 ms packets of a tone as a client's microphone frames.
std::vector<QByteArray> MicrophoneFrames(double hz, int count) {
    OpusVoiceEncoder encoder;
    std::vector<QByteArray> frames;
    for (int packet = 0; packet < count; ++packet) {
        std::vector<std::int16_t> samples(kVoiceFrameSamples);
        for (int k = 0; k < kVoiceFrameSamples; ++k) {
            samples[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(
                kAmplitude * std::sin(2 * M_PI * hz * (packet * kVoiceFrameSamples + k) / kRate));
        }
        frames.push_back(WriteMediaFrame({MediaKind::Microphone, kVoiceFrameSamples, 0, encoder.encode(samples)}));
    }
    return frames;
}

float Loudest(const std::vector<float>& samples, std::size_t from) {
    float loudest = 0;
    for (std::size_t k = from; k < samples.size(); ++k) {
        loudest = std::max(loudest, std::abs(samples[k]));
    }
    return loudest;
}

TEST(RemoteMediaTest, AToneInTheSinkIsTheToneInTheAudioAndTheRows) {
    MediaRig rig;
    const TonePlayer tone(1000, kRate, kAmplitude, kAmplitude);
    ASSERT_EQ(tone.error(), "");
    rig.join();
    rig.more(MediaKind::Audio, 10);  // the recording under way
    const std::vector<MediaFrame> audio = rig.more(MediaKind::Audio, 50);
    for (const MediaFrame& frame : audio) {
        EXPECT_EQ(frame.count, 960);
        EXPECT_LT(frame.payload.size(), 200);
    }
    EXPECT_GT(audio.back().ms, audio.front().ms) << "stamped as captured";
    const std::vector<float> heard = Decode(audio);
    EXPECT_NEAR(PeakHz(heard, kRate), 1000, kRate / 4096.0);
    EXPECT_NEAR(Loudest(heard, 0), kAmplitude / 32768, 0.1);

    const QJsonObject scope = rig.scope();
    EXPECT_EQ(scope["low"].toDouble(), 0);
    EXPECT_NEAR(scope["high"].toDouble(), 6000, 20);
    EXPECT_EQ(scope["bins"].toInt(), rig.media->rowBins());
    rig.more(MediaKind::Scope, 5);  // the average settled on the tone
    for (const MediaFrame& frame : rig.more(MediaKind::Scope, 5)) {
        const std::optional<std::vector<std::uint8_t>> levels = ReadScopeRow(frame);
        ASSERT_TRUE(levels);
        ASSERT_EQ(static_cast<int>(levels->size()), scope["bins"].toInt());
        const auto peak = std::max_element(levels->begin(), levels->end());
        EXPECT_EQ(peak - levels->begin(), BinOf(scope, 1000));
        // A tone at -12 dBFS less the window's spread, far above the silent floor.
        EXPECT_GT(*peak, 180);
        EXPECT_LT(levels->at(static_cast<std::size_t>(BinOf(scope, 3000))), 40);
    }
    EXPECT_TRUE(rig.told.isEmpty()) << rig.told.join('\n').toStdString();
    EXPECT_FALSE(rig.panels().program().audioBusy.isSet()) << "the program's own sound users are not held up";

    // Wanted no more, nothing more comes, though chunks were on their way; wanted again, it records again.
    rig.station.hub.say(1, R"({"t":"media","audio":false,"scope":false})");
    EXPECT_FALSE(rig.media->started());
    const std::size_t stoppedAt = rig.station.hub.frames(1).size();
    ProgramRig::runEvents(200);
    EXPECT_EQ(rig.station.hub.frames(1).size(), stoppedAt);
    rig.station.hub.say(1, R"({"t":"media","audio":true,"scope":false})");
    EXPECT_GE(rig.more(MediaKind::Audio, 5).size(), 5u);
}

// The rows' scale follows the radio as the Band Scope's does: USB places the dial at 0 Hz rising, LSB
// falling, CW at the pitch; the passband goes with it, and the client hears of each change.
TEST(RemoteMediaTest, TheScopeMessageSaysWhereTheRowsLieOnTheDial) {
    MediaRig rig;
    rig.join();  // which starts the media, and they read the filters
    const struct {
        const char* name;
        std::function<void(radiosim::RadioModel&)> radio;
        int sense;
        double reference;
        double receive;
    } cases[] = {
        {"USB", [](radiosim::RadioModel& r) { r.mode = 2; r.freqA = 14195000; }, 1, 0, 14195000},
        {"LSB", [](radiosim::RadioModel& r) { r.mode = 1; r.freqA = 7074000; }, -1, 0, 7074000},
        {"CW on B", [](radiosim::RadioModel& r) { r.mode = 3; r.rxSource = 1; r.freqB = 10110000; }, 1, 700, 10110000},
    };
    for (const auto& c : cases) {
        rig.panels().sim().update(c.radio);
        rig.panels().poll();
        ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.scope()["receive"].toDouble() == c.receive; })) << c.name;
        const QJsonObject scope = rig.scope();
        EXPECT_EQ(scope["sense"].toInt(), c.sense) << c.name;
        EXPECT_EQ(scope["reference"].toDouble(), c.reference) << c.name;
        EXPECT_EQ(scope["pitch"].toDouble(), 700) << c.name;
        // The passband on the dial, where the mode puts the filters' audio: within the rows.
        ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.scope()["passband"].isArray(); })) << c.name;
        for (const QJsonValue edge : rig.scope()["passband"].toArray()) {
            const double audio = (edge.toDouble() - c.receive) * c.sense + c.reference;
            EXPECT_TRUE(audio >= 0 && audio <= 6000) << c.name << ": " << audio;
        }
    }
    rig.panels().sim().update([](radiosim::RadioModel& r) { r.mode = 5; });
    rig.panels().poll();
    EXPECT_TRUE(ProgramRig::waitFor([&] { return rig.scope()["pitch"].isNull(); })) << "AM tunes by no pitch";
}

// The same click on the remote rows and on the Band Scope sends the same retune: the tone's own
// frequency, not the click's, moved to the pitch.
TEST(RemoteMediaTest, AClickNearAToneTunesAsTheBandScopeDoes) {
    MediaRig rig;
    rig.panels().sim().update([](radiosim::RadioModel& r) { r.mode = 2; r.freqA = 14195000; });
    rig.panels().poll();
    const TonePlayer tone(1234.56, kRate, kAmplitude, kAmplitude);
    ASSERT_EQ(tone.error(), "");
    rig.join();
    rig.more(MediaKind::Scope, 10);
    const double click = 1234.56 + 1.5 * rig.media->rowBinHz();
    const auto [notice, sent] = rig.click(click);
    const std::vector<std::string> remote = Retune(sent);
    ASSERT_EQ(remote.size(), 1u) << notice.toStdString();
    EXPECT_NEAR(std::stod(remote[0].substr(2, 11)), 14195000 + 1234.56 - 700, 2.0);
    EXPECT_EQ(notice, "") << "the client sees the retune in the state";

    rig.panels().sim().update([](radiosim::RadioModel& r) { r.freqA = 14195000; });
    rig.panels().poll();
    BandScopeWindow& scope = rig.panels().open<BandScopeWindow>();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return scope.rowsDrawn() >= 40; }));
    rig.panels().clearLog();
    const QString before = scope.notice();
    scope.tuneTo(click);
    ASSERT_TRUE(ProgramRig::waitFor([&] { return scope.notice() != before; }));
    rig.panels().rig.drain();
    const std::vector<std::string> band = Retune(rig.panels().sent());
    ASSERT_EQ(band.size(), 1u);
    EXPECT_NEAR(std::stod(band[0].substr(2, 11)), std::stod(remote[0].substr(2, 11)), 2.0);
    const std::size_t audio = rig.frames(MediaKind::Audio).size();
    EXPECT_GT(rig.more(MediaKind::Audio, 5).size() + audio, audio) << "the remote audio goes on beside the Band Scope";
}

// What a click cannot tune is told to the client who clicked, and nothing is sent to the radio.
TEST(RemoteMediaTest, WhatAClickRefusesIsSaidInWords) {
    const struct {
        const char* name;
        std::function<void(radiosim::RadioModel&)> radio;
        const char* notice;
    } cases[] = {
        {"AM", [](radiosim::RadioModel& r) { r.mode = 5; }, "In AM the audio is the station's modulation"},
        {"memory", [](radiosim::RadioModel& r) { r.mode = 2; r.rxSource = 2; }, "The radio receives on a memory channel"},
        {"out of range", [](radiosim::RadioModel& r) { r.mode = 2; r.rxSource = 0; r.freqA = 100050; },
         "Tuning VFO A to 99,950 Hz would leave the radio's range of 100,000 to 30,000,000 Hz"},
    };
    MediaRig rig;
    rig.join();
    for (const auto& c : cases) {
        rig.panels().sim().update(c.radio);
        rig.panels().poll();
        const auto [notice, sent] = rig.click(600);
        EXPECT_TRUE(notice.startsWith(c.notice)) << c.name << ": " << notice.toStdString();
        EXPECT_EQ(Retune(sent), Strings{}) << c.name;
    }
    MediaRig down(PanelRig::Link::Down);
    down.join();
    EXPECT_TRUE(down.click(1000).first.startsWith("The radio is not linked")) << down.click(1000).first.toStdString();
}

// Anna's 700 Hz comes out of the sink while she holds PTT, and only then: before she keys, packets
// that are no Opus or too large, and anything after she lets go play nothing.
TEST(RemoteMediaTest, TheMicrophonePlaysIntoTheSinkOnlyWhileKeyed) {
    MediaRig rig;
    rig.join();
    const MonitorRecording monitor;
    ASSERT_TRUE(monitor.ready());
    const std::vector<QByteArray> voice = MicrophoneFrames(700, 75);

    // Sends the frames one every 20 ms, as a browser does, and waits until the monitor has `seconds` more.
    const auto speak = [&](const std::vector<QByteArray>& frames, double seconds) {
        std::size_t next = 0;
        QTimer pace;
        QObject::connect(&pace, &QTimer::timeout, [&] {
            if (next < frames.size()) {
                rig.speak(frames[next++]);
            }
        });
        pace.start(20);
        const std::size_t until = monitor.samples().size() + static_cast<std::size_t>(seconds * MonitorRecording::kRate);
        EXPECT_TRUE(ProgramRig::waitFor([&] { return next == frames.size() && monitor.samples().size() >= until; }));
    };
    const auto loudestSince = [&](std::size_t from) { return Loudest(monitor.samples(), from); };

    std::size_t from = monitor.samples().size();
    speak(std::vector<QByteArray>(voice.begin(), voice.begin() + 25), 0.3);
    EXPECT_LT(loudestSince(from), 0.01) << "not keyed";

    rig.ptt(true);
    ASSERT_TRUE(rig.media->isKeyed());
    from = monitor.samples().size();
    QByteArray oversized = voice[0];
    oversized.append(QByteArray(4000, '\x01'));
    speak({oversized, WriteMediaFrame({MediaKind::Microphone, 960, 0, QByteArray(60, '\xff')}),
           WriteMediaFrame({MediaKind::Microphone, 960, 0, QByteArray("\x03\xff\xff\xff", 4)})},
          0.5);
    EXPECT_LT(loudestSince(from), 0.01) << "malformed or oversized packets play nothing";

    from = monitor.samples().size();
    speak(voice, 0.3);
    const std::vector<float> recorded = monitor.samples();
    const std::vector<float> heard(recorded.begin() + static_cast<std::ptrdiff_t>(from), recorded.end());
    EXPECT_NEAR(PeakHz(heard, MonitorRecording::kRate), 700, 2.0 * MonitorRecording::kRate / 4096);
    EXPECT_GT(Loudest(heard, 0), 0.1);
    EXPECT_TRUE(rig.told.isEmpty()) << rig.told.join('\n').toStdString();

    rig.ptt(false);
    EXPECT_FALSE(rig.media->isKeyed());
    speak({}, 0.3);  // what was on its way out before the key went up
    from = monitor.samples().size();
    speak(std::vector<QByteArray>(voice.begin(), voice.begin() + 25), 0.3);
    EXPECT_LT(loudestSince(from), 0.01) << "nothing after unkeyed";

    rig.ptt(true);
    from = monitor.samples().size();
    speak(voice, 0.3);
    EXPECT_GT(loudestSince(from), 0.1) << "keyed again, heard again";
    rig.ptt(false);
}

// The sound server killed: told once in words while Tavik tries again; a server there again: audio
// comes again, and that is told too.
TEST(RemoteMediaTest, ASoundServerThatGoesIsToldOnceAndHeardAgain) {
    const DurationsForTest retries({.soundGrace = std::chrono::milliseconds(500)});
    MediaRig rig;
    auto first = std::make_unique<OwnSoundServer>();
    ASSERT_TRUE(first->ready()) << first->log().toStdString();
    rig.join();
    rig.more(MediaKind::Audio, 10);
    rig.told.clear();  // a first block slower than the short grace, on a loaded machine
    first->kill();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return !rig.told.isEmpty(); }));
    // More tries of the dead server, a sound grace apart, tell nothing new; however few a loaded
    // machine makes in this time, none may tell.
    ProgramRig::runEvents(2000);
    ASSERT_EQ(rig.told.size(), 1) << rig.told.join('\n').toStdString();
    EXPECT_TRUE(rig.told[0].startsWith("The sound server at unix:") && rig.told[0].contains("while the remote station was listening"))
        << rig.told[0].toStdString();
    const OwnSoundServer second;
    ASSERT_TRUE(second.ready()) << second.log().toStdString();
    rig.more(MediaKind::Audio, 10);
    EXPECT_EQ(rig.told.size(), 2);
    EXPECT_EQ(rig.told.back(), "Audio comes from the sound input again.");
    first.reset();
}

}  // namespace
