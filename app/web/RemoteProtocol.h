// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"
#include "radio/RadioState.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

class RadioModel;

// The remote station's messages on its WebSocket, as pure functions: a client's text frame read into a
// typed message, and the server's messages written from what the station knows. Every message is a JSON
// object whose "t" names its type; frequencies in Hz, VFOs "A" and "B", modes as the Modes window's
// buttons name them.
namespace remote {

// The longest text frame a client sends: the largest message is far shorter.
inline constexpr qsizetype kLongestMessage = 4096;
// The highest audio frequency a scope click can name: the top of 48 kHz audio.
inline constexpr double kHighestAudio = 24000;

// What a client asks.
struct Tune {
    cat::Vfo vfo;
    Frequency hz;
    bool operator==(const Tune&) const = default;
};
struct Mode {
    cat::Mode mode;
    bool operator==(const Mode&) const = default;
};
struct Filters {
    FilterSetting setting;
    bool operator==(const Filters&) const = default;
};
struct Rit {
    bool on;
    bool operator==(const Rit&) const = default;
};
struct Xit {
    bool on;
    bool operator==(const Xit&) const = default;
};
struct Offset {
    int hz;
    bool operator==(const Offset&) const = default;
};
// Receive (and transmit) on a VFO.
struct Receive {
    cat::Source source;
    bool operator==(const Receive&) const = default;
};
// Transmit on a VFO: split when it is not the receive VFO.
struct Transmit {
    cat::Source source;
    bool operator==(const Transmit&) const = default;
};
struct Recall {
    int channel;
    bool operator==(const Recall&) const = default;
};
struct ListMemories {
    bool operator==(const ListMemories&) const = default;
};
// Tune the signal heard at `audio` Hz in the scope's span to the pitch.
struct ScopeClick {
    double audio;
    bool operator==(const ScopeClick&) const = default;
};
// Take control while nobody has it.
struct TakeControl {
    bool operator==(const TakeControl&) const = default;
};
struct Ptt {
    bool on;
    bool operator==(const Ptt&) const = default;
};
// What the client wants sent: the audio, the scope's rows.
struct Media {
    bool audio;
    bool scope;
    bool operator==(const Media&) const = default;
};
// `clientMs`: the client's clock, echoed in the pong.
struct Ping {
    double clientMs;
    bool operator==(const Ping&) const = default;
};

using ClientMessage = std::variant<Tune, Mode, Filters, Rit, Xit, Offset, Receive, Transmit, Recall,
                                   ListMemories, ScopeClick, TakeControl, Ptt, Media, Ping>;

// Whether the message changes the radio, which only the client with control may do.
bool ChangesRadio(const ClientMessage& message);

// A client's text frame as a message, or what was wrong with it in words for the client. Anything
// malformed, of the wrong type, out of range or longer than kLongestMessage is refused whole.
std::variant<ClientMessage, QString> ReadClientMessage(const QByteArray& text);

// A binary frame of a client's microphone: kind 3, a zero, the samples per channel at 48 kHz (u16), the
// client's clock in ms (f64), then one Opus packet; little-endian.
inline constexpr char kMicrophoneKind = 3;
inline constexpr qsizetype kMicrophoneHeader = 12;
// The longest Opus packet (120 ms at 48 kHz).
inline constexpr int kMostSamples = 5760;
inline constexpr qsizetype kLongestPacket = 4000;
struct MicrophoneFrame {
    int samples;
    double clientMs;
    QByteArray packet;
    bool operator==(const MicrophoneFrame&) const = default;
};
std::variant<MicrophoneFrame, QString> ReadMicrophoneFrame(const QByteArray& frame);

// The receive and transmit sources as the statuses have shown them: a status tells only the one in
// use (receiving, the receive source; transmitting, the transmit source) and whether they differ.
struct Sources {
    std::optional<cat::Source> receive;
    std::optional<cat::Source> transmit;
    bool operator==(const Sources&) const = default;
};
Sources FollowSources(const Sources& seen, const cat::StatusFields& status);

// The server's messages.
QByteArray HelloText(quint64 client, const QString& name, bool mayTransmit);
// What the clients last asked of the VFOs and the mode, by the request's number: a reading taken before
// the link applied it shows what was asked instead, as the panels hold back such readings, so a page
// never steps from a frequency the radio has already left.
template <typename T>
struct Asked {
    std::uint64_t request;
    T value;
};
struct AskedOfRadio {
    std::optional<Asked<Frequency>> vfoA;
    std::optional<Asked<Frequency>> vfoB;
    std::optional<Asked<cat::Mode>> mode;
};
// The radio as the page shows it, whole; `link` is the link's state in words.
QByteArray StateText(const RadioModel& model, const QString& link, const Sources& sources,
                     const AskedOfRadio& asked = {});
QByteArray MeterText(int sMeter);
struct MemoryChannel {
    int channel;
    Frequency frequency;
    std::optional<cat::Mode> mode;
    QString comment;
};
QByteArray MemoriesText(const std::vector<MemoryChannel>& channels);
struct ClientEntry {
    quint64 id;
    QString name;
    QString from;
    bool control;
    bool ptt;
};
// With whether remote transmit is allowed now, which the operator may change while clients watch.
QByteArray ClientsText(const std::vector<ClientEntry>& clients, std::optional<quint64> control,
                       std::optional<quint64> ptt, bool mayTransmit);
QByteArray NoticeText(const QString& text);
QByteArray PongText(double clientMs, double serverMs);

}  // namespace remote
