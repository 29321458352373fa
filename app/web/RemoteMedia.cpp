// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteMedia.h"

#include "MediaCapture.h"
#include "MicrophonePlayer.h"
#include "RemoteProtocol.h"
#include "RemoteStation.h"
#include "radio/RadioVocabulary.h"
#include "spectrum/ScopeClick.h"
#include "spectrum/ScopePassband.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

// Joins the sound capture, the scope's radio and the microphone player to one station. A client's
// wish reaches want(), which starts or stops a capture; its frames go out through events_, and
// each row also leaves its power in power_, which scopeClick() later reads to plan a retune. The
// transmitter's state opens and closes the player. layOutRows() sets the layout that the capture,
// scopeText() and scopeClick() share, so it must run before any of them.
constexpr double kTopHz = 6000;  // a receiver's audio lies below it
constexpr int kMostRowBins = 1024;
constexpr int kReadFiltersMs = 5000;

}  // namespace

RemoteMedia::RemoteMedia(RemoteMediaParts parts)
    : radio_(std::move(parts.radio)), waveIn_(parts.waveIn), settings_(parts.settings) {
    // Gives scopeText() a valid layout before the first start().
    layOutRows(scopeSettings().dsp);
    radio_->changed = [this] {
        if (events_.scopeChanged) {
            events_.scopeChanged();
        }
    };
    readFilters_.setInterval(kReadFiltersMs);
    connect(&readFilters_, &QTimer::timeout, this, [this] { radio_->readFilters(); });
}

RemoteMedia::~RemoteMedia() {
    // radio_ is declared before events_ and so is destroyed after it; a change told in between
    // would reach a dead object.
    radio_->changed = nullptr;
}

ScopeSettings RemoteMedia::scopeSettings() const {
    return ReadScopeSettings(settings_);
}

// The bins from 0 to about 6 kHz, in groups of as many as keep a row within kMostRowBins.
void RemoteMedia::layOutRows(const ScopeDspSettings& dsp) {
    // At a size of 8192 a bin is 5.86 Hz wide, so 0 to 6 kHz takes 1025 bins. The division rounded
    // up gives groups of 2, and a row of 512; the odd bin left over is dropped. power_ keeps every
    // bin from 0 to half the sample rate, ungrouped, and is zeroed until a row arrives.
    window_ = dsp.window;
    binHz_ = static_cast<double>(kOpusRate) / dsp.size;
    const int bins = static_cast<int>(std::floor(kTopHz / binHz_)) + 1;
    group_ = (bins + kMostRowBins - 1) / kMostRowBins;
    rowBins_ = bins / group_;
    power_.assign(static_cast<std::size_t>(dsp.size / 2 + 1), 0.0);
}

void RemoteMedia::start() {
    // A running capture keeps its settings; changed ones count only after a stop().
    if (capture_) {
        return;
    }
    ScopeDspSettings dsp = scopeSettings().dsp;
    dsp.peakHold = false;
    // Compared before layOutRows() overwrites the old layout. The old size is read back from
    // power_, which holds size / 2 + 1 bins: 4097 bins mean 8192.
    const bool newLayout = dsp.size != static_cast<int>((power_.size() - 1) * 2) || dsp.window != window_;
    layOutRows(dsp);
    MediaCapture::Events events;
    events.audio = [this](const QByteArray& frame) {
        if (events_.frame) {
            events_.frame(frame, MediaKind::Audio);
        }
    };
    events.row = [this](const QByteArray& frame, const std::vector<double>& power) {
        // Stored before the frame goes out, so a click is planned on the power of the newest row.
        power_ = power;
        if (events_.frame) {
            events_.frame(frame, MediaKind::Scope);
        }
    };
    events.told = [this](const QString& text) { tell(text); };
    capture_ = std::make_unique<MediaCapture>(waveIn_, RowLayout{dsp, group_, rowBins_}, std::move(events));
    readFilters_.start();
    radio_->readFilters();
    if (newLayout && events_.scopeChanged) {
        events_.scopeChanged();
    }
}

// The recording ends beside the interface; its worker goes once it is done.
void RemoteMedia::stop() {
    readFilters_.stop();
    if (!capture_) {
        return;
    }
    // The capture moves to ending_ and lives there until its worker is done, while the empty
    // capture_ lets start() make a new one at once.
    MediaCapture* ending = capture_.get();
    ending_.push_back(std::move(capture_));
    ending->finish([this, ending] {
        // Queued, so the capture is destroyed from this object's event loop and not inside its own
        // callback. The pointer serves only to find the entry.
        QMetaObject::invokeMethod(
            this,
            [this, ending] {
                std::erase_if(ending_, [ending](const std::unique_ptr<MediaCapture>& capture) { return capture.get() == ending; });
            },
            Qt::QueuedConnection);
    });
}

void RemoteMedia::tell(const QString& text) {
    if (events_.told) {
        events_.told(text);
    }
}

QByteArray RemoteMedia::scopeText() const {
    const ScopeRadioState& radio = radio_->state();
    const ScopePitches pitches = scopeSettings().pitches;
    const double rowHz = rowBinHz();
    // The centre of the first group: with groups of 3 it covers bins 0 to 2, whose middle is bin
    // 1, so low is one binHz_.
    const double low = (group_ - 1) / 2.0 * binHz_;
    QJsonObject scope{{"t", "scope"},
                      {"low", low},
                      {"high", low + (rowBins_ - 1) * rowHz},
                      {"bins", rowBins_},
                      {"sense", 1},
                      {"reference", 0},
                      {"receive", QJsonValue::Null},
                      {"passband", QJsonValue::Null},
                      {"pitch", QJsonValue::Null}};
    const std::optional<Frequency> receive = radio.receive();
    // Without a receive frequency or a mapping for the mode, the message keeps the defaults above,
    // with receive and passband null.
    const std::optional<AxisMapping> mapping = receive ? MappingFor(radio.mode, *receive, pitches) : std::nullopt;
    if (mapping) {
        scope["sense"] = mapping->sense;
        scope["reference"] = mapping->reference;
        scope["receive"] = static_cast<double>(mapping->receive);
    }
    const std::optional<AudioSpan> passband = radio.filters ? Passband(radio.mode, *radio.filters, pitches) : std::nullopt;
    if (mapping && passband) {
        // Where sense is -1 the audio's lower edge is the higher one on the dial: 300 to 2700 Hz
        // at 7100000 gives 7099700 and 7097300, so the two are sorted.
        const double one = mapping->rfAt(passband->low);
        const double other = mapping->rfAt(passband->high);
        scope["passband"] = QJsonArray{std::round(std::min(one, other)), std::round(std::max(one, other))};
    }
    if (const std::optional<ModePlacement> placement = PlacementOf(radio.mode); placement && placement->tunable) {
        scope["pitch"] = pitches.of(placement->pitch);
    }
    return QJsonDocument(scope).toJson(QJsonDocument::Compact);
}

QString RemoteMedia::scopeClick(double audio) {
    const ScopeRadioState& radio = radio_->state();
    // Planned with the bin width and window of the last layout, which match power_, not with the
    // analysis settings as they stand now.
    const std::variant<ScopeClickShift, QString> plan =
        PlanScopeClick(radio, scopeSettings().pitches, power_, binHz_, window_, audio);
    if (const auto* refusal = std::get_if<QString>(&plan)) {
        return *refusal;
    }
    const ScopeClickShift retune = std::get<ScopeClickShift>(plan);
    // Where the VFO was at the last status: a retune that would leave the radio's range is refused now.
    const Frequency target = *radio.dial + retune.shift;
    if (target < kLowestFrequency || target > kHighestFrequency) {
        return ScopeTuneText({ScopeTune::Outcome::OutOfRange, target}, retune.vfo);
    }
    // The empty return only means the request was made; the radio's answer comes later through the
    // callback, which speaks up for anything but Sent.
    radio_->shiftVfo(retune.vfo, retune.shift, [this, vfo = retune.vfo](const ScopeTune& tune) {
        if (tune.outcome != ScopeTune::Outcome::Sent) {
            tell(ScopeTuneText(tune, vfo));
        }
    });
    return {};
}

void RemoteMedia::keyed() {
    // Made at the first keying and kept for later ones; unkeyed() closes it without destroying it.
    if (!player_) {
        player_ = std::make_unique<MicrophonePlayer>([this](const QString& text) { tell(text); });
    }
    player_->open();
}

void RemoteMedia::unkeyed() {
    if (player_) {
        player_->close();
    }
}

bool RemoteMedia::isKeyed() const {
    return player_ && player_->isOpen();
}

void RemoteMedia::microphone(const QByteArray& packet, int samples) {
    // Packets that arrive before keying or after release are dropped here, as are empty ones and
    // those over the protocol's limits.
    if (isKeyed() && !packet.isEmpty() && packet.size() <= remote::kLongestPacket && samples > 0 &&
        samples <= remote::kMostSamples) {
        player_->take(packet);
    }
}

void RemoteMedia::want(bool audio, bool scope) {
    // One capture yields both kinds, so it runs while either is wanted, and a repeated wish
    // changes nothing.
    if (audio || scope) {
        start();
    } else {
        stop();
    }
}

void RemoteMedia::serve(RemoteStation& station, std::function<void(const QString& text)> told) {
    events_.frame = [&station](const QByteArray& frame, MediaKind kind) {
        station.sendFrame(frame, kind == MediaKind::Audio ? StationMedia::Kind::Audio : StationMedia::Kind::Scope);
    };
    events_.scopeChanged = [&station] { station.scopeChanged(); };
    events_.told = std::move(told);
    // With this as the context, the connection ends when either object goes.
    connect(&station, &RemoteStation::transmitterChanged, this, [this, &station] {
        if (station.transmitting()) {
            keyed();
        } else {
            unkeyed();
        }
    });
    // Last, so that events_ is filled before the station can ask for media.
    station.setMedia(this);
}
