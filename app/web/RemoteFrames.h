// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The remote station's binary WebSocket frames, as pure functions: byte 0 the kind, byte 1 zero, a
// 16-bit count, the moment in ms since the epoch as a 64-bit float (all little-endian), then the payload.
// Audio and microphone frames carry one Opus packet of mono 48 kHz audio and count its samples; scope
// frames carry a zlib stream (RFC 1950) of one row of 8-bit levels and count its bins.

enum class MediaKind : std::uint8_t { Audio = 1, Scope = 2, Microphone = 3 };

struct MediaFrame {
    MediaKind kind = MediaKind::Audio;
    std::uint16_t count = 0;  // samples per channel, or the row's bins
    double ms = 0;            // audio: when its first sample was captured
    QByteArray payload;

    bool operator==(const MediaFrame&) const = default;
};

inline constexpr int kMediaHeaderBytes = 12;
inline constexpr int kOpusRate = 48000;
// The longest Opus packet: 120 ms.
inline constexpr int kLongestPacketSamples = kOpusRate * 120 / 1000;

QByteArray WriteMediaFrame(const MediaFrame& frame);
// The frame as it came, or nothing when it is shorter than its header or its kind or second byte is not
// one of ours. The payload is not looked into. (A client's microphone frame is read, with its limits, by
// the station's protocol.)
std::optional<MediaFrame> ReadMediaFrame(const QByteArray& bytes);

// A level in dBFS as a row's byte: -120 dBFS and below 0, 0 dBFS and above 255.
std::uint8_t LevelByte(float db);
// A row of levels as a scope frame, compressed.
QByteArray ScopeRowFrame(std::span<const std::uint8_t> levels, double ms);
// The levels of a scope frame, or nothing when its stream does not inflate to exactly its bins.
std::optional<std::vector<std::uint8_t>> ReadScopeRow(const MediaFrame& frame);
