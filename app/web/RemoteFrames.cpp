// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteFrames.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Packs media frames into bytes and back, and scales and compresses scope rows. LevelByte makes a
// row's bytes, ScopeRowFrame deflates the row and wraps it with WriteMediaFrame; the way back is
// ReadMediaFrame, then ReadScopeRow. No state is kept between calls.
constexpr float kFloorDb = -120;

}  // namespace

QByteArray WriteMediaFrame(const MediaFrame& frame) {
    QByteArray bytes(kMediaHeaderBytes, '\0');
    auto* header = reinterpret_cast<uchar*>(bytes.data());
    header[0] = static_cast<uchar>(frame.kind);
    header[1] = 0;
    qToLittleEndian<quint16>(frame.count, header + 2);
    qToLittleEndian<double>(frame.ms, header + 4);
    bytes += frame.payload;
    return bytes;
}

std::optional<MediaFrame> ReadMediaFrame(const QByteArray& bytes) {
    if (bytes.size() < kMediaHeaderBytes) {
        return std::nullopt;
    }
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
    // The kind is checked as a number before the cast below, so no MediaKind is made outside the
    // enum.
    if (header[0] < static_cast<uchar>(MediaKind::Audio) || header[0] > static_cast<uchar>(MediaKind::Microphone) ||
        header[1] != 0) {
        return std::nullopt;
    }
    return MediaFrame{static_cast<MediaKind>(header[0]), qFromLittleEndian<quint16>(header + 2),
                      qFromLittleEndian<double>(header + 4), bytes.mid(kMediaHeaderBytes)};
}

std::uint8_t LevelByte(float db) {
    // Negated so that NaN, which fails every comparison, gives 0 too.
    if (!(db > kFloorDb)) {
        return 0;
    }
    // -60 dBFS lies 60 above the floor: 60 * 255 / 120 = 127.5, rounded to 128. The cap at 120
    // holds +5 dBFS at 255.
    return static_cast<std::uint8_t>(std::lround(std::min(db - kFloorDb, -kFloorDb) * 255 / -kFloorDb));
}

QByteArray ScopeRowFrame(std::span<const std::uint8_t> levels, double ms) {
    uLongf size = compressBound(static_cast<uLong>(levels.size()));
    QByteArray stream(static_cast<qsizetype>(size), '\0');
    // size goes in as the buffer's room and comes out as the bytes written, to which the stream is
    // then cut.
    compress2(reinterpret_cast<Bytef*>(stream.data()), &size, levels.data(), static_cast<uLong>(levels.size()),
              Z_DEFAULT_COMPRESSION);
    stream.resize(static_cast<qsizetype>(size));
    return WriteMediaFrame({MediaKind::Scope, static_cast<std::uint16_t>(levels.size()), ms, stream});
}

std::optional<std::vector<std::uint8_t>> ReadScopeRow(const MediaFrame& frame) {
    if (frame.kind != MediaKind::Scope) {
        return std::nullopt;
    }
    // One byte more than the bins, so a stream that holds more than it says is caught.
    std::vector<std::uint8_t> levels(frame.count + 1u);
    auto size = static_cast<uLongf>(levels.size());
    // For a count of 512, a stream of 511 or 513 levels inflates but fails the size check, and a
    // longer one overruns the buffer and is not Z_OK.
    if (uncompress(levels.data(), &size, reinterpret_cast<const Bytef*>(frame.payload.constData()),
                   static_cast<uLong>(frame.payload.size())) != Z_OK ||
        size != frame.count) {
        return std::nullopt;
    }
    levels.pop_back();
    return levels;
}
