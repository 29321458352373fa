// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP request reader, the cookie header and the login body: what a browser sends is read, and
// anything that could be read two ways, or that passes the caps, is refused with its status.
#include "web/HttpMessage.h"

#include <gtest/gtest.h>

namespace {

using http::Read;

// One case: the bytes as received so far and the verdict expected. The status is an HTTP status
// for a refusal and 0 for both Complete and Incomplete, so the loop can compare it in each row.
struct ReadRow {
    const char* name;
    QByteArray bytes;
    Read::Kind kind;
    int status;
};

TEST(HttpMessageTest, ReadsARequestOrRefusesItWithItsStatus) {
    // Dropping just the last byte leaves the blank line unfinished, so the same request turns from
    // Complete to Incomplete.
    const QByteArray get = "GET /app.js?v=1 HTTP/1.1\r\nHost: a\r\n\r\n";
    // Rows at a cap sit on both sides of it. The fixed text of the header row is 19 bytes before
    // the filler and 4 after, so 8192 - 23 fillers make exactly 8192 bytes, which pass, and one
    // more gets 431. A length of 4097 is refused from the headers alone, before a body byte
    // arrives, and 9000 fillers without a blank line are refused rather than waited on. A length
    // too big for 64 bits is a bad number, 400, not 413. The NUL row needs QByteArrayLiteral,
    // since a plain char pointer would end at the NUL.
    const std::vector<ReadRow> rows = {
        {"a whole GET", get, Read::Kind::Complete, 0},
        {"a GET cut short", get.left(get.size() - 1), Read::Kind::Incomplete, 0},
        {"nothing yet", "", Read::Kind::Incomplete, 0},
        {"a body to come", "POST /login HTTP/1.1\r\nContent-Length: 4\r\n\r\nab", Read::Kind::Incomplete, 0},
        {"a body at the cap", "POST /login HTTP/1.1\r\nContent-Length: 4096\r\n\r\n" + QByteArray(4096, 'x'),
         Read::Kind::Complete, 0},
        {"a body past the cap", "POST /login HTTP/1.1\r\nContent-Length: 4097\r\n\r\n", Read::Kind::Refused, 413},
        {"a huge length", "POST /login HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
         Read::Kind::Refused, 400},
        {"a negative length", "POST /login HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Read::Kind::Refused, 400},
        {"two lengths", "POST /login HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         Read::Kind::Refused, 400},
        {"the same length twice", "POST /login HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nab",
         Read::Kind::Complete, 0},
        {"chunks", "POST /login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Read::Kind::Refused, 501},
        {"headers at the cap", "GET / HTTP/1.1\r\nX: " + QByteArray(8192 - 23, 'a') + "\r\n\r\n", Read::Kind::Complete, 0},
        {"headers past the cap", "GET / HTTP/1.1\r\nX: " + QByteArray(8192 - 22, 'a') + "\r\n\r\n",
         Read::Kind::Refused, 431},
        {"headers past the cap, unfinished", "GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a'), Read::Kind::Refused, 431},
        {"a folded header", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", Read::Kind::Refused, 400},
        {"a space before the colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", Read::Kind::Refused, 400},
        {"a header without a colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", Read::Kind::Refused, 400},
        {"a control in a value", QByteArrayLiteral("GET / HTTP/1.1\r\nX: a\0b\r\n\r\n"), Read::Kind::Refused, 400},
        {"a bare line feed", "GET / HTTP/1.1\r\nX: a\nY: b\r\n\r\n", Read::Kind::Refused, 400},
        {"two spaces", "GET  / HTTP/1.1\r\n\r\n", Read::Kind::Refused, 400},
        {"no version", "GET /\r\n\r\n", Read::Kind::Refused, 400},
        {"another protocol", "GET / FTP/1.1\r\n\r\n", Read::Kind::Refused, 400},
        {"another version", "GET / HTTP/1.2\r\n\r\n", Read::Kind::Refused, 505},
        {"a space in the target", "GET /a b HTTP/1.1\r\n\r\n", Read::Kind::Refused, 400},
        {"an absolute target", "GET http://a/ HTTP/1.1\r\n\r\n", Read::Kind::Refused, 400},
        {"a method that is no token", "G(T / HTTP/1.1\r\n\r\n", Read::Kind::Refused, 400},
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Without the second argument the body counts too: a declared length of 4 with only "ab"
        // received is Incomplete.
        const Read read = http::ReadRequest(row.bytes);
        EXPECT_EQ(read.kind, row.kind);
        EXPECT_EQ(read.status, row.status);
    }
}

TEST(HttpMessageTest, ARequestsPartsAreWhereTheyBelong) {
    // The length of 5 ends the body after "hello"; the bytes behind it must neither join the body
    // nor make the request fail.
    const QByteArray bytes = "POST /login?x=1 HTTP/1.1\r\nHost: here:8073\r\nCONNECTION: keep-alive, Upgrade\r\n"
                             "Content-Length: 5\r\n\r\nhello and more";
    const Read read = http::ReadRequest(bytes);
    // The parts mean something only for a Complete read, so the test stops here otherwise.
    ASSERT_EQ(read.kind, Read::Kind::Complete);
    EXPECT_EQ(read.request.method, "POST");
    EXPECT_EQ(read.request.target, "/login?x=1");
    EXPECT_EQ(read.request.path, "/login");
    // Names are looked up in lower case whatever case was sent, and the port's colon stays in the
    // value because only the first colon divides a header.
    EXPECT_EQ(read.request.header("host"), "here:8073");
    EXPECT_EQ(read.request.header("origin"), std::nullopt);
    // One item of the comma-separated list is matched, without regard to case.
    EXPECT_TRUE(read.request.headerHas("connection", "upgrade"));
    EXPECT_FALSE(read.request.headerHas("connection", "close"));
    EXPECT_EQ(read.request.body, "hello");
    // The two counts together give the offset of the first byte after the request, here where "
    // and more" starts, so the head's count includes its blank line.
    EXPECT_EQ(read.request.headBytes + read.request.bodyBytes, bytes.indexOf(" and"));
    // The head alone is read before the body has come.
    const Read head = http::ReadRequest(bytes.left(bytes.indexOf("hello")), true);
    ASSERT_EQ(head.kind, Read::Kind::Complete);
    // The declared length is reported although no body byte was passed, so the full size of the
    // request is known from its head.
    EXPECT_EQ(head.request.bodyBytes, 5);
    EXPECT_TRUE(head.request.body.isEmpty());
}

TEST(HttpMessageTest, TheCookieIsFoundByItsWholeName) {
    // An absent cookie and an empty one differ: "tavik_session=" gives an empty value, while the
    // name without an equals sign gives nullopt. Quotes around a value are dropped, and the space
    // after a semicolon is optional.
    const std::vector<std::tuple<QByteArray, std::optional<QByteArray>>> rows = {
        {"tavik_session=abc", "abc"},
        {"a=1; tavik_session=abc; b=2", "abc"},
        {"a=1;tavik_session=\"abc\"", "abc"},
        {"xtavik_session=abc", std::nullopt},
        {"tavik_session_old=abc", std::nullopt},
        {"tavik_session", std::nullopt},
        {"tavik_session=", QByteArray()},
        {"", std::nullopt},
    };
    for (const auto& [header, value] : rows) {
        SCOPED_TRACE(header.toStdString());
        EXPECT_EQ(http::CookieValue(header, "tavik_session"), value);
    }
}

TEST(HttpMessageTest, ALoginsNameIsCleanedAndCut) {
    const auto login = http::ReadLogin(R"({"passphrase":" sp ace ","name":"  Anna\u0007 \u202e phone  "})");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->passphrase, " sp ace ");
    EXPECT_EQ(login->name, "Anna phone");
    // A missing name is allowed and reads as empty; a name of the wrong type, such as 7 below,
    // refuses the whole login.
    EXPECT_EQ(http::ReadLogin(R"({"passphrase":"p"})")->name, "");
    // The emoji is two UTF-16 units, so the name has 41; a cut after 40 would leave a lone high
    // surrogate at the end.
    const auto longName = http::ReadLogin(R"({"passphrase":"p","name":")" + QByteArray(39, 'x') + "\\ud83d\\udcfb\"}");
    ASSERT_TRUE(longName);
    EXPECT_EQ(longName->name, QString(39, 'x'));  // the radio's emoji is not cut in half
    // Half a pair alone is no character: a lone high or low surrogate goes, a whole pair stays.
    EXPECT_EQ(http::ReadLogin(R"({"passphrase":"p","name":"a \ud83d"})")->name, "a");
    EXPECT_EQ(http::ReadLogin(R"({"passphrase":"p","name":"\udcfbb\ud83d\udcfb"})")->name,
              QStringLiteral("b\U0001F4FB"));
    // Cutting "x" 39 times, a space and "yz" after 40 units leaves a trailing space, so trimming
    // has to happen after the cut as well.
    const auto cutAtASpace = http::ReadLogin(R"({"passphrase":"p","name":")" + QByteArray(39, 'x') + R"( yz"})");
    EXPECT_EQ(cutAtASpace->name, QString(39, 'x'));
    for (const QByteArray& body : {QByteArray(""), QByteArray("{"), QByteArray(R"({"passphrase":null})"),
                                   QByteArray(R"({"passphrase":"p","name":7})"), QByteArray(R"(["p"])")}) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_FALSE(http::ReadLogin(body));
    }
}

TEST(HttpMessageTest, AResponseCarriesTheHeadersEveryResponseHas) {
    const QByteArray text =
        http::FormatResponse({429, "application/json", "{}", {{"Retry-After", "12"}}});
    // The whole text is compared, so a change in the order or wording of a header fails here. The
    // length of 2 is that of "{}", and the caller's own header comes before the fixed ones.
    EXPECT_EQ(text,
              "HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
              "Retry-After: 12\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\n"
              "Content-Security-Policy: default-src 'self'; connect-src 'self'; img-src 'self' data:\r\n"
              "Referrer-Policy: no-referrer\r\n\r\n{}");
}

}  // namespace
