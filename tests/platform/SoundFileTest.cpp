// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files read whole for playing: what a file really holds is read, whatever its header claims, and
// a file that is no sound or too long is refused with its reason.
#include "platform/WaveAudio.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <thread>
#include <utility>

namespace {

// The data length an AU header carries when its writer could not know it beforehand.
constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;

void AppendBig32(QByteArray& bytes, std::uint32_t value) {
    // AU fields are big-endian. Converting the value before copying its bytes gives that order on
    // any host.
    const std::uint32_t big = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char*>(&big), sizeof big);
}

// An AU file of 16-bit mono samples 0, 1, 2 ...; its header gives `claimed` as the data's length.
QByteArray AuFile(int rate, int samples, std::uint32_t claimed) {
    // The header is 24 bytes: the four of the magic and five fields, namely the data's offset, its
    // length, encoding 3 (16-bit linear PCM), the rate and the channel count.
    QByteArray bytes(".snd");
    for (const std::uint32_t field : {24u, claimed, 3u, static_cast<std::uint32_t>(rate), 1u}) {
        AppendBig32(bytes, field);
    }
    for (int i = 0; i < samples; ++i) {
        // Sample 32768 wraps to -32768. ExpectSamples casts its index the same way, so the file of
        // 40000 samples still compares equal.
        const auto big = qToBigEndian(static_cast<std::int16_t>(i));
        bytes.append(reinterpret_cast<const char*>(&big), sizeof big);
    }
    return bytes;
}

QByteArray AuFile(int rate, int samples) {
    return AuFile(rate, samples, static_cast<std::uint32_t>(samples * 2));
}

void AppendLittle(QByteArray& bytes, std::uint32_t value, int size) {
    // Lowest byte first: 22050 is 0x5622 and goes out in four bytes as 22 56 00 00. `size` may be
    // 4 at most, the width of the value.
    for (int i = 0; i < size; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A WAV file of 16-bit mono samples 0, 1, 2 ... whose data chunk claims `claimed` bytes.
QByteArray WavFile(int rate, int samples, std::uint32_t claimed) {
    QByteArray bytes("RIFF");
    // The RIFF length counts what follows it: 4 bytes of WAVE, 24 of the format chunk and 8 of the
    // data chunk's header make 36, plus the data. For a claim of 0x7FFFFFF0 the sum, 0x80000014,
    // still fits in 32 bits.
    AppendLittle(bytes, 36 + claimed, 4);
    bytes.append("WAVEfmt ");
    // Each pair is a value and its width in bytes: the chunk's length 16, then format 1 (PCM),
    // channels, rate, bytes per second, bytes per frame and bits per sample, whose widths add up
    // to that 16.
    for (const auto& [value, size] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {static_cast<std::uint32_t>(rate), 4},
                                     {static_cast<std::uint32_t>(rate * 2), 4}, {2u, 2}, {16u, 2}}) {
        AppendLittle(bytes, value, size);
    }
    bytes.append("data");
    AppendLittle(bytes, claimed, 4);
    for (int i = 0; i < samples; ++i) {
        AppendLittle(bytes, static_cast<std::uint32_t>(i), 2);
    }
    return bytes;
}

class SoundFileTest : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& contents) {
        const QString path = folder_.filePath(name);
        // `file` is closed on return, so the contents are complete before the decoder opens the
        // path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        return path;
    }
    QString path(const QString& name) const { return folder_.filePath(name); }

private:
    // Each test has its own fixture and so its own folder, removed with its files when the test
    // ends.
    QTemporaryDir folder_;
};

void ExpectSamples(const std::variant<DecodedSound, WaveAudioResult>& decoded, int rate, int count) {
    // The message is evaluated only if the assertion fails, when the variant does hold a
    // WaveAudioResult; otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<DecodedSound>(decoded)) << std::get<WaveAudioResult>(decoded).text.toStdString();
    const DecodedSound& sound = std::get<DecodedSound>(decoded);
    EXPECT_EQ(sound.rate, rate);
    EXPECT_EQ(sound.channels, 1);
    ASSERT_EQ(sound.samples.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // ASSERT stops at the first wrong sample, where EXPECT could report thousands.
        ASSERT_EQ(sound.samples[static_cast<std::size_t>(i)], static_cast<std::int16_t>(i));
    }
}

void ExpectRefused(const std::variant<DecodedSound, WaveAudioResult>& decoded, const QString& text) {
    ASSERT_TRUE(std::holds_alternative<WaveAudioResult>(decoded));
    const WaveAudioResult& result = std::get<WaveAudioResult>(decoded);
    EXPECT_NE(result.code, 0);
    EXPECT_TRUE(result.text.startsWith(text)) << result.text.toStdString();
}

}  // namespace

TEST_F(SoundFileTest, WhatTheFileHoldsIsReadWhateverItsHeaderClaims) {
    ExpectSamples(DecodeSoundFile(write("whole.au", AuFile(8000, 40000))), 8000, 40000);
    // The header claims nearly 2 GiB, but 200 bytes of samples follow it.
    ExpectSamples(DecodeSoundFile(write("claims-more.wav", WavFile(22050, 100, 0x7FFFFFF0))), 22050, 100);
    ExpectSamples(DecodeSoundFile(write("unknown-length.au", AuFile(8000, 100, kUnknownLength))), 8000, 100);
}

// A pipe has no length: its frames are reported as "as many as can be", which must not be allocated.
TEST_F(SoundFileTest, AStreamOfUnknownLengthIsReadToItsEnd) {
    const QString pipe = path("pipe.au");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening a pipe blocks until its other end is opened too, so writing and decoding need
    // separate threads. The writer's QFile closes as the lambda ends, which gives the decoder its
    // end of file.
    std::thread writer([&pipe] {
        QFile file(pipe);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(AuFile(8000, 3000, kUnknownLength));
        }
    });
    const auto decoded = DecodeSoundFile(pipe);
    // The thread uses `pipe` by reference and must be joined before either is destroyed.
    writer.join();
    ExpectSamples(decoded, 8000, 3000);
}

TEST_F(SoundFileTest, AFileThatIsNoSoundOrTooLongIsRefused) {
    // The length 16 is given because the literal holds zero bytes. The file begins as a WAV but
    // has neither a format nor a data chunk.
    const QString garbage = write("garbage.wav", QByteArray("RIFF\x10\x00\x00\x00WAVEjunk", 16));
    ExpectRefused(DecodeSoundFile(garbage), garbage + " could not be opened: ");
    ExpectRefused(DecodeSoundFile(path("missing.wav")), path("missing.wav") + " could not be opened: ");
    // At 1 Hz the longest file holds 60 samples a minute.
    constexpr int kLongest = 60 * kLongestPlayMinutes;
    // The limit itself is accepted and one sample more is refused. At 1 Hz ten minutes are 600
    // samples, or 1200 bytes, where 8000 Hz would take 9.6 million.
    ExpectSamples(DecodeSoundFile(write("longest.au", AuFile(1, kLongest))), 1, kLongest);
    const QString tooLong = write("too-long.au", AuFile(1, kLongest + 1));
    ExpectRefused(DecodeSoundFile(tooLong), tooLong + " is longer than the 10 minutes Tavik plays.");
}
