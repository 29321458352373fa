// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteProtocol.h"

#include "radio/CatFormat.h"
#include "radio/Overloaded.h"
#include "radio/RadioModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <map>

namespace remote {

namespace {

// The longest type name told back in a refusal.
constexpr qsizetype kLongestToldType = 24;

// Reads a message's fields; the first that is missing or wrong is what the refusal says.
class Fields {
public:
    // Keeps a reference, not a copy: the object must outlive the reader. ReadClientMessage holds
    // both on its own stack, so this is met there.
    explicit Fields(const QJsonObject& object) : object_(object) {}

    // Empty while each field asked for so far was good. The caller looks at it once the type's
    // reader has run, as the getters themselves report nothing through their return values.
    const std::optional<QString>& wrong() const { return wrong_; }

    // A missing field yields an undefined value, which is not a bool either, so missing and
    // mistyped are refused alike. The number 1 or the text "true" does not count as true. The
    // false returned with a refusal is a placeholder.
    bool flag(const char* name) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (!value.isBool()) {
            refuse(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(name)));
            return false;
        }
        return value.toBool();
    }

    // A whole number from `low` to `high`.
    std::int64_t whole(const char* name, std::int64_t low, std::int64_t high) {
        const QJsonValue value = object_.value(QLatin1String(name));
        const double number = value.toDouble();
        if (!value.isDouble() || !std::isfinite(number) || std::floor(number) != number ||
            number < static_cast<double>(low) || number > static_cast<double>(high)) {
            refuse(QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                       .arg(QLatin1String(name))
                       .arg(low)
                       .arg(high));
            // A placeholder that keeps the reader running; the message it ends up in is thrown
            // away because wrong_ is set.
            return low;
        }
        // The cast comes after the range check because converting a double that the integer type
        // cannot hold is undefined behaviour.
        return static_cast<std::int64_t>(number);
    }

    // As whole(), but fractions are allowed. Both limits are inclusive, and a value outside them
    // is refused, not clamped.
    double number(const char* name, double low, double high) {
        const QJsonValue value = object_.value(QLatin1String(name));
        const double number = value.toDouble();
        if (!value.isDouble() || !std::isfinite(number) || number < low || number > high) {
            refuse(QStringLiteral("\"%1\" must be a number from %2 to %3")
                       .arg(QLatin1String(name))
                       .arg(low)
                       .arg(high));
            return low;
        }
        return number;
    }

    // One of `words`, as the value it names.
    template <typename T>
    T word(const char* name, const std::vector<std::pair<QString, T>>& words) {
        // The match is exact, including case: "a" does not name VFO A. A value that is not a text
        // is read as an empty one and so goes through the same comparison.
        const QString text = object_.value(QLatin1String(name)).toString();
        for (const auto& [each, value] : words) {
            if (each == text) {
                return value;
            }
        }
        QStringList names;
        for (const auto& each : words) {
            names << QStringLiteral("\"%1\"").arg(each.first);
        }
        // The refusal lists the accepted words in table order, for instance: "vfo" must be one of
        // "A", "B".
        refuse(QStringLiteral("\"%1\" must be one of %2")
                   .arg(QLatin1String(name), names.join(QStringLiteral(", "))));
        // Needs a list with at least one entry, as there must be some T to hand back even after a
        // refusal.
        return words.front().second;
    }

    // A filter code of the IF's choices.
    template <std::size_t N>
    int filter(const char* name, const cat::FilterChoice (&choices)[N]) {
        // Each code is kept beside its decimal text: the number is what a message is compared
        // with, the text is what a refusal lists.
        std::vector<std::pair<QString, int>> codes;
        for (const cat::FilterChoice& choice : choices) {
            codes.emplace_back(QString::number(choice.code), choice.code);
        }
        const QJsonValue value = object_.value(QLatin1String(name));
        // The code must come as a JSON number; the same digits in quotes are refused. The
        // comparison is made in double, so 1.5 is not rounded to a neighbouring code.
        if (value.isDouble()) {
            for (const auto& [text, code] : codes) {
                if (value.toDouble() == code) {
                    return code;
                }
            }
        }
        QStringList names;
        for (const auto& each : codes) {
            names << each.first;
        }
        refuse(QStringLiteral("\"%1\" must be one of %2")
                   .arg(QLatin1String(name), names.join(QStringLiteral(", "))));
        // A built-in array has at least one element, so there is a first code to return as the
        // placeholder.
        return codes.front().second;
    }

private:
    // Later complaints are dropped, so the order in which a reader asks for its fields decides
    // which one the client is told about.
    void refuse(const QString& why) {
        if (!wrong_) {
            wrong_ = why;
        }
    }

    const QJsonObject& object_;
    std::optional<QString> wrong_;
};

const std::vector<std::pair<QString, cat::Vfo>> kVfoWords = {{QStringLiteral("A"), cat::Vfo::A},
                                                             {QStringLiteral("B"), cat::Vfo::B}};
// The same two letters as for the VFOs, but naming sources. Memory is left out on purpose of the
// lookup: "rx" and "tx" cannot select it, and a client reaches it through "recall".
const std::vector<std::pair<QString, cat::Source>> kVfoSourceWords = {
    {QStringLiteral("A"), cat::Source::VfoA}, {QStringLiteral("B"), cat::Source::VfoB}};

// Built from the same table and captions that StateText sends as "modes", so a page can send back
// a caption exactly as it received it.
std::vector<std::pair<QString, cat::Mode>> ModeWords() {
    std::vector<std::pair<QString, cat::Mode>> words;
    for (const cat::ModeEntry& entry : cat::kModes) {
        words.emplace_back(QString::fromLatin1(entry.button), entry.mode);
    }
    return words;
}

using Reader = std::function<ClientMessage(Fields&)>;

// One entry for each alternative of ClientMessage, keyed by the text in "t". The table is built at
// the first call and shared afterwards. A reader returns a message even when a field was wrong, so
// its result counts only if wrong() is empty. A new message type needs an entry here, or it is
// refused as unknown.
const std::map<QString, Reader>& Readers() {
    static const std::map<QString, Reader> readers = {
        {QStringLiteral("tune"),
         [](Fields& f) {
             // Read into a local first, so that when both fields are wrong the refusal names
             // "vfo".
             const cat::Vfo vfo = f.word("vfo", kVfoWords);
             return Tune{vfo, f.whole("frequency", kLowestFrequency, kHighestFrequency)};
         }},
        {QStringLiteral("mode"), [](Fields& f) { return Mode{f.word("mode", ModeWords())}; }},
        {QStringLiteral("filters"),
         [](Fields& f) {
             // All five fields are required: a page sends the whole filter setting each time, and
             // a missing field is refused instead of keeping its old value.
             FilterSetting setting;
             setting.code883 = f.filter("f883", cat::kFilters883);
             setting.code455 = f.filter("f455", cat::kFilters455);
             setting.api = f.flag("api");
             setting.slopeLow = static_cast<int>(f.whole("slopeLow", 0, cat::kSlopeMax));
             setting.slopeHigh = static_cast<int>(f.whole("slopeHigh", 0, cat::kSlopeMax));
             return Filters{setting};
         }},
        {QStringLiteral("rit"), [](Fields& f) { return Rit{f.flag("on")}; }},
        {QStringLiteral("xit"), [](Fields& f) { return Xit{f.flag("on")}; }},
        {QStringLiteral("offset"),
         [](Fields& f) {
             // The range is symmetric and includes 0. A missing "hz" is refused, not taken as 0.
             return Offset{static_cast<int>(f.whole("hz", -cat::kOffsetLimit, cat::kOffsetLimit))};
         }},
        {QStringLiteral("rx"), [](Fields& f) { return Receive{f.word("source", kVfoSourceWords)}; }},
        {QStringLiteral("tx"), [](Fields& f) { return Transmit{f.word("source", kVfoSourceWords)}; }},
        {QStringLiteral("recall"),
         [](Fields& f) { return Recall{static_cast<int>(f.whole("channel", 0, 99))}; }},
        {QStringLiteral("listMemories"), [](Fields&) { return ListMemories{}; }},
        {QStringLiteral("scopeClick"),
         [](Fields& f) { return ScopeClick{f.number("audio", 0, kHighestAudio)}; }},
        {QStringLiteral("control"), [](Fields&) { return TakeControl{}; }},
        {QStringLiteral("ptt"), [](Fields& f) { return Ptt{f.flag("on")}; }},
        {QStringLiteral("media"),
         [](Fields& f) {
             const bool audio = f.flag("audio");
             return Media{audio, f.flag("scope")};
         }},
        // Any clock a page may keep: milliseconds since 1970, or since the page loaded.
        {QStringLiteral("ping"), [](Fields& f) { return Ping{f.number("c", -1e15, 1e15)}; }},
    };
    return readers;
}

// Compact, so no line breaks or indentation are sent. Equal objects give equal bytes, which
// RemoteStation relies on when it compares a new state with the last one sent.
QByteArray Text(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An unknown frequency goes out as null, which a page can tell from a real reading; 0 could not
// say that.
QJsonValue Hz(const std::optional<Frequency>& hz) {
    return hz ? QJsonValue(static_cast<qint64>(*hz)) : QJsonValue(QJsonValue::Null);
}

QJsonValue ModeButton(const std::optional<cat::Mode>& mode) {
    return mode ? QJsonValue(QString::fromLatin1(cat::EntryOf(*mode).button)) : QJsonValue(QJsonValue::Null);
}

// A source not known yet is shown as "A", so the page has something to show before the first
// status. Memory leaves the switch and becomes "M" below it, which also gives the function a
// return for each path.
QString SourceWord(const std::optional<cat::Source>& source) {
    if (!source) {
        return QStringLiteral("A");
    }
    switch (*source) {
        case cat::Source::VfoA:
            return QStringLiteral("A");
        case cat::Source::VfoB:
            return QStringLiteral("B");
        case cat::Source::Memory:
            break;
    }
    return QStringLiteral("M");
}

// Each choice becomes a pair of code and caption, in table order. The code is the number that
// filter() accepts back in a "filters" message.
template <std::size_t N>
QJsonArray ChoicesArray(const cat::FilterChoice (&choices)[N]) {
    QJsonArray array;
    for (const cat::FilterChoice& choice : choices) {
        array.append(QJsonArray{choice.code, QString::fromLatin1(choice.caption)});
    }
    return array;
}

// Null until the filter codes are known. After that an unknown "api" is sent as false, so the
// object has its five fields whether or not that one was read.
QJsonValue FiltersValue(const RadioModel::Filters& filters) {
    if (!filters.codes) {
        return QJsonValue(QJsonValue::Null);
    }
    return QJsonObject{{QStringLiteral("f883"), filters.codes->code883},
                       {QStringLiteral("f455"), filters.codes->code455},
                       {QStringLiteral("api"), filters.api.value_or(false)},
                       {QStringLiteral("slopeLow"), filters.slopeLow},
                       {QStringLiteral("slopeHigh"), filters.slopeHigh}};
}

}  // namespace

// The last lambda takes whatever is not listed, so a new message type needs control unless it is
// added above it. Ptt is listed as not changing the radio because RemoteStation::ptt makes its own
// checks, control among them.
bool ChangesRadio(const ClientMessage& message) {
    return std::visit(Overloaded{
                          [](const ListMemories&) { return false; },
                          [](const TakeControl&) { return false; },
                          [](const Media&) { return false; },
                          [](const Ping&) { return false; },
                          [](const Ptt&) { return false; },
                          [](const auto&) { return true; },
                      },
                      message);
}

std::variant<ClientMessage, QString> ReadClientMessage(const QByteArray& text) {
    // Checked before parsing, so an overlong frame costs no parsing work. The size is in bytes of
    // UTF-8, not in characters.
    if (text.size() > kLongestMessage) {
        return QStringLiteral("A message may be %1 bytes long at most.").arg(kLongestMessage);
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Valid JSON is not enough: an array such as [1,2] parses without an error but has no named
    // fields.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return QStringLiteral("A message must be a JSON object.");
    }
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(QLatin1String("t"));
    if (!type.isString()) {
        return QStringLiteral("A message must name its type in \"t\".");
    }
    const auto reader = Readers().find(type.toString());
    if (reader == Readers().end()) {
        // The client's own text is cut before it is sent back: of a 300-character type name, the
        // first 24 characters are repeated.
        return QStringLiteral("Unknown message type \"%1\".").arg(type.toString().left(kLongestToldType));
    }
    Fields fields(object);
    // The reader runs to its end even after a wrong field. The message may then hold placeholders,
    // so wrong() has to be checked before it is returned.
    ClientMessage message = reader->second(fields);
    if (fields.wrong()) {
        return QStringLiteral("In \"%1\": %2.").arg(reader->first, *fields.wrong());
    }
    return message;
}

std::variant<MicrophoneFrame, QString> ReadMicrophoneFrame(const QByteArray& frame) {
    // The header is 12 bytes: kind 1, zero 1, samples 2, clock 8. A frame of exactly 12 bytes
    // holds no packet, hence "<=". The largest accepted frame is 12 + 4000 = 4012 bytes. This
    // check also makes the fixed offsets read below lie inside the frame.
    if (frame.size() <= kMicrophoneHeader || frame.size() > kMicrophoneHeader + kLongestPacket) {
        return QStringLiteral("A microphone frame must hold one Opus packet of %1 bytes at most.")
            .arg(kLongestPacket);
    }
    if (frame[0] != kMicrophoneKind || frame[1] != 0) {
        return QStringLiteral("A client sends only microphone frames (kind 3).");
    }
    const auto* bytes = reinterpret_cast<const uchar*>(frame.constData());
    // The samples are bytes 2 and 3, the clock bytes 4 to 11. Bytes C0 03, for example, give
    // 0x03C0 = 960 samples, which is 20 ms at 48 kHz. The Qt readers take unaligned addresses, so
    // the offsets need no padding.
    const int samples = qFromLittleEndian<quint16>(bytes + 2);
    const double clientMs = qFromLittleEndian<double>(bytes + 4);
    // Any bit pattern can arrive as a double, so NaN and the infinities are refused here, before
    // the clock is used in arithmetic.
    if (samples == 0 || samples > kMostSamples || !std::isfinite(clientMs)) {
        return QStringLiteral("A microphone frame must hold 1 to %1 samples and the client's time.")
            .arg(kMostSamples);
    }
    // What follows the header is passed on as it came; whether it decodes as Opus is not checked
    // here.
    return MicrophoneFrame{samples, clientMs, frame.mid(kMicrophoneHeader)};
}

// Folds one status into what earlier ones showed and returns the result, leaving `seen` as it was.
// A status without a source teaches nothing and changes nothing.
Sources FollowSources(const Sources& seen, const cat::StatusFields& status) {
    Sources sources = seen;
    if (!status.source) {
        return sources;
    }
    // While transmitting, the status shows the transmit source only, so the receive source is
    // kept. With receive A and transmit unknown, a transmitting status on B gives receive A,
    // transmit B.
    if (status.transmitting == true) {
        sources.transmit = status.source;
        return sources;
    }
    sources.receive = status.source;
    // Receiving without split means both are the same. If split is unknown, neither branch applies
    // and the transmit source stays as last seen. With split on and transmit already seen as B,
    // receiving on A keeps B; had transmit been A too, it would contradict the split and be
    // replaced by B.
    if (status.split == false) {
        sources.transmit = status.source;
    } else if (status.split == true && (!sources.transmit || sources.transmit == status.source)) {
        // Split, with the transmit source not seen yet: the other VFO.
        sources.transmit = status.source == cat::Source::VfoA ? cat::Source::VfoB : cat::Source::VfoA;
    }
    return sources;
}

// The id under "you" is the same number as "id" in ClientsText, which lets a page find its own
// entry there.
QByteArray HelloText(quint64 client, const QString& name, bool mayTransmit) {
    return Text({{QStringLiteral("t"), QStringLiteral("hello")},
                 {QStringLiteral("you"), static_cast<qint64>(client)},
                 {QStringLiteral("name"), name},
                 {QStringLiteral("mayTransmit"), mayTransmit},
                 {QStringLiteral("version"), 1}});
}

// Writes the whole state each time, not the differences, so a page that has just joined needs no
// earlier message to make sense of it.
QByteArray StateText(const RadioModel& model, const QString& link, const Sources& sources,
                     const AskedOfRadio& asked) {
    const auto& status = model.status();
    const cat::StatusFields* fields = status ? &status->value : nullptr;
    const auto vfo = [&](cat::Vfo which) -> std::optional<Frequency> {
        const auto& known = model.vfo(which);
        const auto& wanted = which == cat::Vfo::A ? asked.vfoA : asked.vfoB;
        // `applied` is the number of the last request the reading took in. If request 7 asked for
        // a frequency and the reading has applied 6, the asked one is shown; from 7 on the reading
        // wins, even if the radio settled on something else.
        if (wanted && (!known || known->applied < wanted->request)) {
            return wanted->value;
        }
        return known ? std::optional<Frequency>(known->value) : std::nullopt;
    };
    // The same rule as for the VFOs, but the mode comes with the status, so the status's number is
    // the one compared.
    const std::optional<cat::Mode> mode =
        asked.mode && (!status || status->applied < asked.mode->request) ? asked.mode->value : model.mode();
    QJsonArray modes;
    for (const cat::ModeEntry& entry : cat::kModes) {
        modes.append(QString::fromLatin1(entry.button));
    }
    const QString rx = SourceWord(sources.receive);
    // Until the transmit source is known, it is shown as the receive source, which means no split.
    const QString tx = sources.transmit ? SourceWord(sources.transmit) : rx;
    // Without a status the flags are false, the offset is 0 and split follows from the two
    // sources. A status that does not know about split falls back in the same way, so "split"
    // agrees with "rx" and "tx" then.
    return Text({
        {QStringLiteral("t"), QStringLiteral("state")},
        {QStringLiteral("linked"), model.takesEdits()},
        {QStringLiteral("link"), link},
        {QStringLiteral("rx"), rx},
        {QStringLiteral("tx"), tx},
        {QStringLiteral("split"), fields != nullptr ? fields->split.value_or(rx != tx) : rx != tx},
        {QStringLiteral("vfoA"), Hz(vfo(cat::Vfo::A))},
        {QStringLiteral("vfoB"), Hz(vfo(cat::Vfo::B))},
        {QStringLiteral("frequency"), Hz(fields != nullptr ? fields->frequency : std::nullopt)},
        {QStringLiteral("mode"), ModeButton(mode)},
        {QStringLiteral("rit"), fields != nullptr && fields->rit},
        {QStringLiteral("xit"), fields != nullptr && fields->xit},
        {QStringLiteral("offset"), fields != nullptr ? fields->offset : 0},
        {QStringLiteral("channel"), QString::fromStdString(model.channelCaption())},
        {QStringLiteral("transmitting"), fields != nullptr && fields->transmitting == true},
        {QStringLiteral("filters"), FiltersValue(model.filters())},
        {QStringLiteral("modes"), modes},
        {QStringLiteral("filterChoices"),
         QJsonObject{{QStringLiteral("f883"), ChoicesArray(cat::kFilters883)},
                     {QStringLiteral("f455"), ChoicesArray(cat::kFilters455)}}},
    });
}

QByteArray MeterText(int sMeter) {
    return Text({{QStringLiteral("t"), QStringLiteral("meter")}, {QStringLiteral("s"), sMeter}});
}

// The channels keep the order they were listed in. A channel whose mode is unknown carries null
// for it, as in the state.
QByteArray MemoriesText(const std::vector<MemoryChannel>& channels) {
    QJsonArray list;
    for (const MemoryChannel& channel : channels) {
        list.append(QJsonObject{{QStringLiteral("n"), channel.channel},
                                {QStringLiteral("frequency"), static_cast<qint64>(channel.frequency)},
                                {QStringLiteral("mode"), ModeButton(channel.mode)},
                                {QStringLiteral("comment"), channel.comment}});
    }
    return Text({{QStringLiteral("t"), QStringLiteral("memories")}, {QStringLiteral("channels"), list}});
}

// Who has control and who has PTT is told twice: as an id at the top, null for nobody, and as a
// flag with each client. The caller must pass values that agree.
QByteArray ClientsText(const std::vector<ClientEntry>& clients, std::optional<quint64> control,
                       std::optional<quint64> ptt, bool mayTransmit) {
    const auto id = [](std::optional<quint64> client) {
        return client ? QJsonValue(static_cast<qint64>(*client)) : QJsonValue(QJsonValue::Null);
    };
    QJsonArray list;
    for (const ClientEntry& client : clients) {
        list.append(QJsonObject{{QStringLiteral("id"), static_cast<qint64>(client.id)},
                                {QStringLiteral("name"), client.name},
                                {QStringLiteral("from"), client.from},
                                {QStringLiteral("control"), client.control},
                                {QStringLiteral("ptt"), client.ptt}});
    }
    return Text({{QStringLiteral("t"), QStringLiteral("clients")},
                 {QStringLiteral("clients"), list},
                 {QStringLiteral("control"), id(control)},
                 {QStringLiteral("ptt"), id(ptt)},
                 {QStringLiteral("mayTransmit"), mayTransmit}});
}

QByteArray NoticeText(const QString& text) {
    return Text({{QStringLiteral("t"), QStringLiteral("notice")}, {QStringLiteral("text"), text}});
}

// The client's clock goes back unchanged, so a page can measure the round trip on its own clock:
// sent at 1000 and back at 1040 is 40 ms, whatever the server's clock says.
QByteArray PongText(double clientMs, double serverMs) {
    return Text({{QStringLiteral("t"), QStringLiteral("pong")},
                 {QStringLiteral("c"), clientMs},
                 {QStringLiteral("s"), serverMs}});
}

}  // namespace remote
