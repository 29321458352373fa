// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CommParams.h"
#include "spectrum/WaveFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A fixed-length text as the record stores it: single-byte characters, no terminator.
template <std::size_t N>
using FixedText = std::array<char, N>;

// The settings of one voice message (262 bytes in the file).
struct MessageSlot {
    FixedText<256> FileName{};  // full path of the WAV file, padded with spaces
    std::int16_t KeyXmit = 0;
    std::int16_t IdEnabled = 0;
    std::int16_t IdInterval = 0;
};

inline constexpr std::size_t kChannelCommentCount = 101;
inline constexpr std::size_t kChannelCommentLength = 40;
inline constexpr std::size_t kConfigRecordSize = 5146;
inline constexpr std::string_view kConfigSignature = "Tavik V1.0";

// The one persistent record of the program, alive for the whole run; every byte is zero until loaded.
// Slot 0 of MessageSlots is never used for a message: its FileName keeps the serial device path of
// PortIndex 4.
struct ConfigRecord {
    FixedText<32> ConfigSignature{};
    WaveFormat Wave;
    CommParams Comm{0, 0, 0, 0, 0};
    std::array<FixedText<kChannelCommentLength>, kChannelCommentCount> ChannelComments{};
    std::array<MessageSlot, 4> MessageSlots{};
};

// Stores `text` in a fixed-length field: cut to its length or padded with spaces.
template <std::size_t N>
void SetFixedText(FixedText<N>& field, std::string_view text) {
    field.fill(' ');
    text.copy(field.data(), std::min(text.size(), N));
}

// The field's text without the trailing spaces and zero characters that pad it.
template <std::size_t N>
std::string TrimmedText(const FixedText<N>& field) {
    std::string_view text(field.data(), N);
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// The serial device of PortIndex 4, kept in the unused message slot 0. Records written before this
// slot was used hold zeros there and give an empty path.
std::string SerialDevicePath(const ConfigRecord& record);
void SetSerialDevicePath(ConfigRecord& record, std::string_view path);

// The record as the file stores it: exactly kConfigRecordSize bytes, field by field, integers
// little-endian, texts at their fixed length.
QByteArray RecordBytes(const ConfigRecord& record);
// The record that `bytes` hold. Only the first kConfigRecordSize bytes are read; a shorter run is read
// over a zeroed record and leaves the rest zero.
ConfigRecord RecordFromBytes(QByteArrayView bytes);

// The comment of memory channel `channel` (0..100) as the memory editor shows it: all 40 characters,
// trailing spaces included, up to the first zero character (a record never loaded holds zeros).
// Texts are single-byte Latin-1 characters.
QString ChannelComment(const ConfigRecord& record, int channel);
// Stores the comment of `channel`: its first 40 characters, or padded with spaces to 40. A character
// outside Latin-1 is stored as "?".
void SetChannelComment(ConfigRecord& record, int channel, const QString& text);
