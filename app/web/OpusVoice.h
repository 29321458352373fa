// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

// Mono 48 kHz speech in and out of Opus (libopus, its voice application), 20 ms a packet.
inline constexpr int kVoiceFrameSamples = 960;
inline constexpr int kVoiceBitrate = 24000;

class OpusVoiceEncoder {
public:
    OpusVoiceEncoder();
    // One packet of exactly kVoiceFrameSamples samples; empty when the encoder fails.
    QByteArray encode(std::span<const std::int16_t> frame);

private:
    struct Free {
        void operator()(OpusEncoder* encoder) const;
    };
    std::unique_ptr<OpusEncoder, Free> encoder_;
};

class OpusVoiceDecoder {
public:
    OpusVoiceDecoder();
    // The samples of one packet, or none when it is not a packet of at most 120 ms of audio.
    std::vector<std::int16_t> decode(const QByteArray& packet);

private:
    struct Free {
        void operator()(OpusDecoder* decoder) const;
    };
    std::unique_ptr<OpusDecoder, Free> decoder_;
};
