// SPDX-License-Identifier: GPL-3.0-or-later
// The remote station's binary frames: their layout byte for byte, what the reader refuses, the scope
// rows' levels and compression, and Opus packets through the voice encoder and decoder.
#include "web/OpusVoice.h"
#include "web/RemoteFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QByteArray Header(int kind, int second, int count) {
    QByteArray bytes = WriteMediaFrame({MediaKind::Microphone, static_cast<std::uint16_t>(count), 0, {}});
    bytes[0] = static_cast<char>(kind);
    bytes[1] = static_cast<char>(second);
    return bytes;
}

TEST(RemoteFramesTest, TheHeaderIsLittleEndianAndReadsBack) {
    const MediaFrame frame{MediaKind::Audio, 960, 1767225600123.5, QByteArray("\x01\x02\x03", 3)};
    const QByteArray bytes = WriteMediaFrame(frame);
    // kind, 0, 960 = 0x03C0, then the IEEE 754 double 1767225600123.5, lowest byte first.
    EXPECT_EQ(bytes.toHex(), "0100c003" + QByteArray("00b887aa6db77942") + "010203");
    EXPECT_EQ(ReadMediaFrame(bytes), frame);
}

TEST(RemoteFramesTest, WhatTheReaderRefuses) {
    const QByteArray payload(100, 'x');
    const struct {
        const char* name;
        QByteArray bytes;
        bool taken;
    } cases[] = {
        {"an audio frame", Header(1, 0, 960) + payload, true},
        {"a scope frame", Header(2, 0, 513) + payload, true},
        {"a microphone frame", Header(3, 0, 960) + payload, true},
        {"a header alone", Header(1, 0, 960), true},
        {"empty", QByteArray(), false},
        {"shorter than the header", Header(1, 0, 960).left(kMediaHeaderBytes - 1), false},
        {"kind 0", Header(0, 0, 960) + payload, false},
        {"kind 4", Header(4, 0, 960) + payload, false},
        {"second byte not 0", Header(1, 1, 960) + payload, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadMediaFrame(c.bytes).has_value(), c.taken) << c.name;
    }
}

TEST(RemoteFramesTest, LevelsSpanMinus120To0Dbfs) {
    const struct {
        float db;
        int level;
    } cases[] = {{-200, 0}, {-120, 0}, {-60, 128}, {-0.2f, 255}, {0, 255}, {12, 255},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(LevelByte(c.db), c.level) << c.db;
    }
}

// A row comes back as it went, smaller than it is; a stream that does not hold the bins its header
// names is refused, one byte more or less.
TEST(RemoteFramesTest, AScopeRowIsAZlibStreamOfItsBins) {
    std::vector<std::uint8_t> levels(513, 20);
    levels[85] = 240;
    const QByteArray bytes = ScopeRowFrame(levels, 5);
    EXPECT_LT(bytes.size(), 100);
    const std::optional<MediaFrame> frame = ReadMediaFrame(bytes);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, MediaKind::Scope);
    EXPECT_EQ(frame->count, 513);
    EXPECT_EQ(static_cast<std::uint8_t>(frame->payload[0]), 0x78) << "RFC 1950's header, as the page inflates it";
    EXPECT_EQ(ReadScopeRow(*frame), levels);

    for (const int count : {512, 514}) {
        MediaFrame wrong = *frame;
        wrong.count = static_cast<std::uint16_t>(count);
        EXPECT_FALSE(ReadScopeRow(wrong)) << count;
    }
    MediaFrame cut = *frame;
    cut.payload.chop(4);
    EXPECT_FALSE(ReadScopeRow(cut)) << "its checksum gone";
}

// 20 ms of a 1000 Hz tone goes through the voice encoder and back at about its level; what is no
// packet decodes to nothing.
TEST(RemoteFramesTest, VoicePacketsDecodeAndGarbageDoesNot) {
    OpusVoiceEncoder encoder;
    OpusVoiceDecoder decoder;
    std::vector<std::int16_t> decoded;
    for (int packet = 0; packet < 10; ++packet) {
        std::vector<std::int16_t> frame(kVoiceFrameSamples);
        for (int k = 0; k < kVoiceFrameSamples; ++k) {
            frame[static_cast<std::size_t>(k)] =
                static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 1000 * (packet * kVoiceFrameSamples + k) / kOpusRate));
        }
        const QByteArray bytes = encoder.encode(frame);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_LT(bytes.size(), 24000 / 8 / 50 * 2) << "about 24 kbit/s";
        decoded = decoder.decode(bytes);
        ASSERT_EQ(decoded.size(), static_cast<std::size_t>(kVoiceFrameSamples));
    }
    double square = 0;
    for (const std::int16_t sample : decoded) {
        square += static_cast<double>(sample) * sample;
    }
    EXPECT_NEAR(std::sqrt(square / decoded.size()), 8000 / std::sqrt(2.0), 1500);

    EXPECT_TRUE(encoder.encode(std::vector<std::int16_t>(100)).isEmpty()) << "not 20 ms";
    for (const QByteArray& garbage : {QByteArray(), QByteArray(1, '\xff'), QByteArray("\x03\xff\xff\xff", 4)}) {
        EXPECT_TRUE(decoder.decode(garbage).empty()) << garbage.toHex().toStdString();
    }
}

}  // namespace
