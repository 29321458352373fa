// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpusVoice.h"

#include "RemoteFrames.h"

#include <opus.h>

namespace {

// The largest packet a 20 ms frame can take.
constexpr int kLargestPacket = 1275;

}  // namespace

// What libopus created has to go back to its own destroy function, not to delete.
void OpusVoiceEncoder::Free::operator()(OpusEncoder* encoder) const {
    opus_encoder_destroy(encoder);
}

OpusVoiceEncoder::OpusVoiceEncoder() {
    int error = OPUS_OK;
    // A failed creation leaves the pointer null, and encode() then returns empty packets.
    encoder_.reset(opus_encoder_create(kOpusRate, 1, OPUS_APPLICATION_VOIP, &error));
    if (encoder_) {
        opus_encoder_ctl(encoder_.get(), OPUS_SET_BITRATE(kVoiceBitrate));
    }
}

QByteArray OpusVoiceEncoder::encode(std::span<const std::int16_t> frame) {
    // opus_encode() gets no length of the input, so a shorter span would be read past its end.
    if (!encoder_ || frame.size() != static_cast<std::size_t>(kVoiceFrameSamples)) {
        return {};
    }
    QByteArray packet(kLargestPacket, '\0');
    const opus_int32 size = opus_encode(encoder_.get(), frame.data(), kVoiceFrameSamples,
                                        reinterpret_cast<unsigned char*>(packet.data()), kLargestPacket);
    if (size <= 0) {
        return {};
    }
    // Cut from the 1275 bytes reserved to those written; at 24000 bits a second, 20 ms come to
    // about 60.
    packet.resize(size);
    return packet;
}

void OpusVoiceDecoder::Free::operator()(OpusDecoder* decoder) const {
    opus_decoder_destroy(decoder);
}

OpusVoiceDecoder::OpusVoiceDecoder() {
    int error = OPUS_OK;
    decoder_.reset(opus_decoder_create(kOpusRate, 1, &error));
}

std::vector<std::int16_t> OpusVoiceDecoder::decode(const QByteArray& packet) {
    const auto* data = reinterpret_cast<const unsigned char*>(packet.constData());
    const auto size = static_cast<opus_int32>(packet.size());
    // The packet's own header gives its length in samples, negative when malformed. Longer packets
    // are refused before decoding.
    if (!decoder_ || packet.isEmpty() || opus_packet_get_nb_samples(data, size, kOpusRate) <= 0 ||
        opus_packet_get_nb_samples(data, size, kOpusRate) > kLongestPacketSamples) {
        return {};
    }
    std::vector<std::int16_t> samples(kLongestPacketSamples);
    const int decoded = opus_decode(decoder_.get(), data, size, samples.data(), kLongestPacketSamples, 0);
    // Negative codes from opus_decode() become an empty result; otherwise the unused tail is cut
    // off.
    samples.resize(decoded > 0 ? static_cast<std::size_t>(decoded) : 0);
    return samples;
}
