// SPDX-License-Identifier: GPL-3.0-or-later
// A client's text frames read into messages, and the server's messages as the page reads them.
#include "radio/RadioModel.h"
#include "web/RemoteProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using namespace remote;

// Unwraps what ReadClientMessage gives: a QString is a refusal, a ClientMessage the message read.
// A refusal is recorded as a failure without ending the test, so the rows after it still run. The
// Ping{0} returned then equals no row's expected message, so the caller's comparison fails as
// well.
ClientMessage Read(const QByteArray& text) {
    const auto read = ReadClientMessage(text);
    if (const QString* wrong = std::get_if<QString>(&read)) {
        ADD_FAILURE() << text.toStdString() << ": " << wrong->toStdString();
        return Ping{0};
    }
    return std::get<ClientMessage>(read);
}

// Text that does not parse leaves a null document, whose object() is empty. The caller's checks
// then run on an empty object after the failure that printed the text, so read that first failure
// before the ones that follow it.
QJsonObject Object(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    EXPECT_TRUE(document.isObject()) << json.toStdString();
    return document.object();
}

// Every message a client may send, read with its values.
TEST(RemoteProtocolTest, EveryClientMessageIsReadWithItsValues) {
    // The expected value is the whole variant, so its equality checks the kind of message as well
    // as the values: Rit{true} does not equal Ptt{true}.
    struct Row {
        const char* text;
        ClientMessage expected;
    };
    // Limits are accepted here at their very ends, and the next test refuses the step beyond:
    // 100000 and 30000000 are read, 99999 and 30000001 are not. Move both tests together when a
    // range changes.
    const Row rows[] = {
        {R"({"t":"tune","vfo":"B","frequency":14195000})", Tune{cat::Vfo::B, 14195000}},
        {R"({"t":"tune","vfo":"A","frequency":100000})", Tune{cat::Vfo::A, 100000}},
        {R"({"t":"tune","vfo":"A","frequency":30000000})", Tune{cat::Vfo::A, 30000000}},
        {R"({"t":"mode","mode":"CWR"})", Mode{cat::Mode::CwR}},
        {R"({"t":"filters","f883":10,"f455":2,"api":true,"slopeLow":0,"slopeHigh":20})",
         Filters{{10, 2, true, 0, 20}}},
        {R"({"t":"rit","on":true})", Rit{true}},
        {R"({"t":"xit","on":false})", Xit{false}},
        {R"({"t":"offset","hz":-2540})", Offset{-2540}},
        {R"({"t":"rx","source":"B"})", Receive{cat::Source::VfoB}},
        {R"({"t":"tx","source":"A"})", Transmit{cat::Source::VfoA}},
        {R"({"t":"recall","channel":99})", Recall{99}},
        {R"({"t":"listMemories"})", ListMemories{}},
        {R"({"t":"scopeClick","audio":1234.5})", ScopeClick{1234.5}},
        {R"({"t":"control"})", TakeControl{}},
        {R"({"t":"ptt","on":true})", Ptt{true}},
        {R"({"t":"media","audio":false,"scope":true})", Media{false, true}},
        {R"({"t":"ping","c":1767312000123.5})", Ping{1767312000123.5}},
        // A field the reader does not know is left alone, for pages newer than the program.
        {R"({"t":"ptt","on":false,"why":"hidden"})", Ptt{false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Read(row.text), row.expected);
    }
}

// Whatever is wrong is refused whole, with words that point at it; nothing is half read.
TEST(RemoteProtocolTest, AnythingMalformedIsRefusedInWords) {
    // The text is a QByteArray because the last two rows are put together at run time. The words
    // are only a part of the refusal, so its other wording may change without touching the row.
    struct Row {
        QByteArray text;
        const char* words;  // found in the refusal
    };
    // The rows go from text that is no JSON object, through a missing, non-string or unknown "t",
    // to a single bad field. JSON has one number type, so a fraction (14000000.5) and a value
    // beyond any integer (1e300) have to be refused by the reader itself. The last ping is well
    // formed, and an unknown field such as "pad" is otherwise ignored, so only its length can be
    // the cause.
    const Row rows[] = {
        {"", "JSON object"},
        {"[1,2]", "JSON object"},
        {R"({"t":"tune","vfo":"A")", "JSON object"},
        {"\"tune\"", "JSON object"},
        {R"({"vfo":"A","frequency":14000000})", "\"t\""},
        {R"({"t":7})", "\"t\""},
        {R"({"t":"reboot"})", "Unknown message type \"reboot\""},
        {R"({"t":"tune","vfo":"C","frequency":14000000})", "\"vfo\" must be one of \"A\", \"B\""},
        {R"({"t":"tune","vfo":"A"})", "\"frequency\" must be a whole number from 100000 to 30000000"},
        {R"({"t":"tune","vfo":"A","frequency":99999})", "\"frequency\""},
        {R"({"t":"tune","vfo":"A","frequency":30000001})", "\"frequency\""},
        {R"({"t":"tune","vfo":"A","frequency":14000000.5})", "\"frequency\""},
        {R"({"t":"tune","vfo":"A","frequency":"14000000"})", "\"frequency\""},
        {R"({"t":"tune","vfo":"A","frequency":1e300})", "\"frequency\""},
        {R"({"t":"mode","mode":"usb"})", "\"mode\" must be one of \"LSB\", \"USB\""},
        {R"({"t":"filters","f883":3,"f455":2,"api":true,"slopeLow":0,"slopeHigh":20})",
         "\"f883\" must be one of 2, 5, 7, 9, 10"},
        {R"({"t":"filters","f883":2,"f455":10,"api":true,"slopeLow":0,"slopeHigh":20})", "\"f455\""},
        {R"({"t":"filters","f883":2,"f455":2,"api":1,"slopeLow":0,"slopeHigh":20})",
         "\"api\" must be true or false"},
        {R"({"t":"filters","f883":2,"f455":2,"api":true,"slopeLow":21,"slopeHigh":20})", "\"slopeLow\""},
        {R"({"t":"filters","f883":2,"f455":2,"api":true,"slopeLow":0})", "\"slopeHigh\""},
        {R"({"t":"rit","on":"true"})", "\"on\" must be true or false"},
        {R"({"t":"offset","hz":2541})", "\"hz\" must be a whole number from -2540 to 2540"},
        {R"({"t":"rx","source":"M"})", "\"source\""},
        {R"({"t":"recall","channel":100})", "\"channel\""},
        {R"({"t":"recall","channel":-1})", "\"channel\""},
        {R"({"t":"scopeClick","audio":-1})", "\"audio\""},
        {R"({"t":"scopeClick","audio":24001})", "\"audio\""},
        {R"({"t":"ptt"})", "\"on\""},
        {R"({"t":"media","audio":true})", "\"scope\""},
        {R"({"t":"ping"})", "\"c\""},
        // The type is told back only as far as it is short.
        {R"({"t":")" + QByteArray(200, 'x') + R"("})", "\"xxxxxxxxxxxxxxxxxxxxxxxx\"."},
        {R"({"t":"ping","c":1,"pad":")" + QByteArray(kLongestMessage, ' ') + R"("})", "4096 bytes"},
    };
    for (const Row& row : rows) {
        // Cut to 80 bytes because one row is longer than kLongestMessage and would flood the
        // failure output.
        SCOPED_TRACE(row.text.left(80).toStdString());
        const auto read = ReadClientMessage(row.text);
        // Must be an ASSERT: std::get below throws when a message was read instead. It ends the
        // test, so the rows after a wrongly accepted one are not tried.
        ASSERT_TRUE(std::holds_alternative<QString>(read));
        EXPECT_TRUE(std::get<QString>(read).contains(QString::fromUtf8(row.words)))
            << std::get<QString>(read).toStdString();
    }
}

// TakeControl is among the free messages because a client without control is the one that has to
// send it. ScopeClick counts as a change although it carries only an audio frequency, as a click
// on the scope can tune the radio.
TEST(RemoteProtocolTest, OnlyTheChangesOfTheRadioNeedControl) {
    EXPECT_TRUE(ChangesRadio(Tune{cat::Vfo::A, 7000000}));
    EXPECT_TRUE(ChangesRadio(Recall{3}));
    EXPECT_TRUE(ChangesRadio(ScopeClick{700}));
    // Each element is wrapped in ClientMessage because a braced list in a range-for needs one
    // common type.
    for (const ClientMessage& free : {ClientMessage{Ping{1}}, ClientMessage{ListMemories{}},
                                      ClientMessage{Media{true, true}}, ClientMessage{TakeControl{}}}) {
        EXPECT_FALSE(ChangesRadio(free));
    }
}

// Builds a frame byte by byte, apart from the program's own writer: the kind at 0, the sample
// count at 2 and 3, the time as a double at 4 to 11, both little-endian, and the packet after the
// header. Byte 1 stays zero. The count is cut to 16 bits, so pass 0 to 65535. This function hides
// the type of the same name, which is why the test writes remote::MicrophoneFrame.
QByteArray MicrophoneFrame(int samples, double ms, const QByteArray& packet, char kind = kMicrophoneKind) {
    QByteArray frame(kMicrophoneHeader, '\0');
    frame[0] = kind;
    qToLittleEndian<quint16>(static_cast<quint16>(samples), frame.data() + 2);
    qToLittleEndian<double>(ms, frame.data() + 4);
    return frame + packet;
}

TEST(RemoteProtocolTest, AMicrophoneFrameGivesItsOpusPacketOrIsRefused) {
    const auto read = ReadMicrophoneFrame(MicrophoneFrame(960, 1234.5, "opus"));
    ASSERT_TRUE(std::holds_alternative<remote::MicrophoneFrame>(read));
    EXPECT_EQ(std::get<remote::MicrophoneFrame>(read), (remote::MicrophoneFrame{960, 1234.5, "opus"}));
    // Each frame breaks one rule: an empty packet, another kind, no samples, one sample too many,
    // a time that is not a number, a packet one byte too long, and a lone byte that is shorter
    // than the header.
    for (const QByteArray& bad :
         {MicrophoneFrame(960, 0, ""), MicrophoneFrame(960, 0, "x", 1), MicrophoneFrame(0, 0, "x"),
          MicrophoneFrame(kMostSamples + 1, 0, "x"),
          MicrophoneFrame(960, std::numeric_limits<double>::quiet_NaN(), "x"),
          MicrophoneFrame(960, 0, QByteArray(kLongestPacket + 1, 'x')), QByteArray("\x03")}) {
        // The frame is binary, so it is printed as hex. 40 digits are its first 20 bytes: the
        // header's fields and the start of the packet.
        EXPECT_TRUE(std::holds_alternative<QString>(ReadMicrophoneFrame(bad)))
            << bad.toHex().left(40).toStdString();
    }
}

// Fills only what FollowSources is tested with; the other fields keep their defaults, and the
// state tests set more on the result.
cat::StatusFields Status(cat::Source source, bool transmitting, std::optional<bool> split) {
    cat::StatusFields status;
    status.source = source;
    status.transmitting = transmitting;
    status.split = split;
    return status;
}

// The radio tells only the source in use; the other is what the statuses before it showed.
TEST(RemoteProtocolTest, TheSourcesFollowTheStatuses) {
    using cat::Source;
    // Sources holds the receive source first and the transmit source second.
    struct Row {
        const char* why;
        Sources before;
        cat::StatusFields status;
        Sources after;
    };
    // With split on, a status changes only the side in use: transmitting on B turns {A, A} into
    // {A, B}, and receiving on A leaves a transmit source of Memory alone. Only when no transmit
    // source is known is the other VFO taken, so {} becomes {A, B}. Without split both sides
    // become the source in use.
    const Row rows[] = {
        {"simplex on B", {}, Status(Source::VfoB, false, false), {Source::VfoB, Source::VfoB}},
        {"split seen first", {}, Status(Source::VfoA, false, true), {Source::VfoA, Source::VfoB}},
        {"split, transmitting on B",
         {Source::VfoA, Source::VfoA},
         Status(Source::VfoB, true, true),
         {Source::VfoA, Source::VfoB}},
        {"split kept while receiving",
         {Source::VfoA, Source::Memory},
         Status(Source::VfoA, false, true),
         {Source::VfoA, Source::Memory}},
        {"back to simplex",
         {Source::VfoA, Source::VfoB},
         Status(Source::VfoA, false, false),
         {Source::VfoA, Source::VfoA}},
        {"no source: nothing learnt",
         {Source::VfoB, Source::VfoB},
         cat::StatusFields{},
         {Source::VfoB, Source::VfoB}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(FollowSources(row.before, row.status), row.after);
    }
}

// The model as the page gets it: nothing read yet is null, not a made-up value.
TEST(RemoteProtocolTest, TheStateTellsWhatIsKnownAndNullForTheRest) {
    RadioModel model;
    QJsonObject state = Object(StateText(model, QStringLiteral("No port"), {}));
    EXPECT_EQ(state["t"], "state");
    EXPECT_EQ(state["linked"], false);
    EXPECT_EQ(state["link"], "No port");
    EXPECT_TRUE(state["vfoA"].isNull());
    EXPECT_TRUE(state["frequency"].isNull());
    EXPECT_TRUE(state["mode"].isNull());
    EXPECT_TRUE(state["filters"].isNull());
    EXPECT_EQ(state["modes"].toArray().first(), "LSB");
    // The cast keeps both sides signed, as toArray().size() is a qsizetype and std::size is
    // unsigned.
    EXPECT_EQ(state["modes"].toArray().size(), static_cast<qsizetype>(std::size(cat::kModes)));
    // A choice is a pair of the code and its label. The parentheses keep the macro from splitting
    // the braces at the comma.
    EXPECT_EQ(state["filterChoices"].toObject()["f883"].toArray().last(), (QJsonArray{10, "270"}));

    LinkReport linked;
    linked.state = LinkState::Linked;
    model.take({0, reading::Link{linked}});
    cat::StatusFields status = Status(cat::Source::VfoB, true, true);
    status.frequency = 7074000;
    status.mode = cat::Mode::FskR;
    status.rit = true;
    status.offset = -120;
    status.channelText = "07";
    model.take({1, reading::Status{status}});
    model.take({1, reading::Vfo{cat::Vfo::A, 14195000}});
    model.take({1, reading::Filters{cat::FilterCodes{9, 7}, true, 3, 17}});
    // The sources are handed in, not worked out from the model, so "rx" is A here although the
    // status names B as the source in use.
    state = Object(StateText(model, QStringLiteral("Linked"), {cat::Source::VfoA, cat::Source::VfoB}));
    EXPECT_EQ(state["linked"], true);
    EXPECT_EQ(state["rx"], "A");
    EXPECT_EQ(state["tx"], "B");
    EXPECT_EQ(state["split"], true);
    EXPECT_EQ(state["vfoA"], 14195000);
    // The status gave 7074000 while on B, but that fills only "frequency". "vfoB" waits for a Vfo
    // reading of its own, and only A's was taken.
    EXPECT_TRUE(state["vfoB"].isNull());
    EXPECT_EQ(state["frequency"], 7074000);
    EXPECT_EQ(state["mode"], "FSKR");
    EXPECT_EQ(state["rit"], true);
    // Not set in the status above, so this is what a status says of XIT by default: false, not
    // null, once one has been read.
    EXPECT_EQ(state["xit"], false);
    EXPECT_EQ(state["offset"], -120);
    // The channel stays text, so its leading zero survives.
    EXPECT_EQ(state["channel"], "07");
    EXPECT_EQ(state["transmitting"], true);
    EXPECT_EQ(state["filters"].toObject(),
              (QJsonObject{{"f883", 9}, {"f455", 7}, {"api", true}, {"slopeLow", 3}, {"slopeHigh", 17}}));
}

// A reading taken before the link applied what a client asked shows what was asked: the page must not
// step on from a frequency the radio has already left.
TEST(RemoteProtocolTest, AReadingOlderThanWhatWasAskedShowsWhatWasAsked) {
    // The asked value wins while the reading's number is below the request's: 4 against 5 shows
    // what was asked. At 5 against 5 the reading already includes the request, so the radio's own
    // value shows, even where it differs from what was asked.
    struct Row {
        const char* name;
        std::uint64_t readingApplied;  // 0: nothing read yet
        std::uint64_t asked;
        bool showsAsked;
    };
    const Row rows[] = {
        {"read before the request", 4, 5, true},
        {"read once it was applied", 5, 5, false},
        {"read after it", 9, 5, false},
        {"nothing read yet", 0, 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RadioModel model;
        // With 0 the model stays empty, so the request is the only source of a value.
        if (row.readingApplied != 0) {
            cat::StatusFields status = Status(cat::Source::VfoA, false, false);
            status.mode = cat::Mode::Usb;
            // Frequency and mode come from different readings, so both are taken with the same
            // number for one expectation to cover the two.
            model.take({row.readingApplied, reading::Status{status}});
            model.take({row.readingApplied, reading::Vfo{cat::Vfo::A, 14195000}});
        }
        AskedOfRadio asked;
        asked.vfoA = Asked<Frequency>{row.asked, 14195010};
        asked.mode = Asked<cat::Mode>{row.asked, cat::Mode::Cw};
        const QJsonObject state = Object(StateText(model, QStringLiteral("Linked"), {}, asked));
        EXPECT_EQ(state["vfoA"], row.showsAsked ? 14195010 : 14195000);
        EXPECT_EQ(state["mode"], row.showsAsked ? "CW" : "USB");
        // Nothing was read or asked for B, so a request for A must not show there. The object is
        // const, so a missing key would be undefined, not null, and fail.
        EXPECT_TRUE(state["vfoB"].isNull());
    }
}

TEST(RemoteProtocolTest, TheOtherServerMessagesCarryTheirValues) {
    // The quotes in the name must be escaped for the text to parse and give the same name back.
    // Whole objects are compared, so an extra key fails as much as a missing one.
    EXPECT_EQ(
        Object(HelloText(7, QStringLiteral("Anna \"DL1\""), true)),
        (QJsonObject{
            {"t", "hello"}, {"you", 7}, {"name", "Anna \"DL1\""}, {"mayTransmit", true}, {"version", 1}}));
    EXPECT_EQ(Object(MeterText(15)), (QJsonObject{{"t", "meter"}, {"s", 15}}));
    const QJsonObject memories = Object(MemoriesText(
        {{5, 7074000, cat::Mode::Usb, QStringLiteral("FT8")}, {6, 3500000, std::nullopt, QString()}}));
    EXPECT_EQ(memories["channels"].toArray().at(0).toObject(),
              (QJsonObject{{"n", 5}, {"frequency", 7074000}, {"mode", "USB"}, {"comment", "FT8"}}));
    EXPECT_TRUE(memories["channels"].toArray().at(1).toObject()["mode"].isNull());
    // After the list come the id of the client in control, the one holding PTT (none here), and
    // whether remote transmit is allowed.
    const QJsonObject clients = Object(ClientsText(
        {{3, "Anna", "192.168.1.20", true, false}, {4, "", "::1", false, false}}, 3, std::nullopt, false));
    EXPECT_EQ(clients["control"], 3);
    // The key must be there with null: on this const object a missing one would be undefined and
    // fail.
    EXPECT_TRUE(clients["ptt"].isNull());
    EXPECT_EQ(clients["mayTransmit"], false);
    EXPECT_EQ(clients["clients"].toArray().at(0).toObject(),
              (QJsonObject{
                  {"id", 3}, {"name", "Anna"}, {"from", "192.168.1.20"}, {"control", true}, {"ptt", false}}));
    EXPECT_EQ(Object(NoticeText(QStringLiteral("no"))), (QJsonObject{{"t", "notice"}, {"text", "no"}}));
    // The page's own "c" comes back unchanged beside the server's time. That time does not fit an
    // int, and the .0 picks QJsonValue's double constructor; below 2^53 a double holds it exactly.
    EXPECT_EQ(Object(PongText(12.5, 1767312000000)),
              (QJsonObject{{"t", "pong"}, {"c", 12.5}, {"s", 1767312000000.0}}));
}

}  // namespace
