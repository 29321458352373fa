// SPDX-License-Identifier: GPL-3.0-or-later
// A remote client's binary frame as the station takes a microphone frame: no bytes crash the reader or
// the decoder, a frame taken keeps to the limits and writes back as it came, and a packet decodes to at
// most 120 ms of audio or to nothing.
#include "Check.h"
#include "web/OpusVoice.h"
#include "web/RemoteFrames.h"

#include <cstddef>
#include <cstdint>

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One decoder for the run, as a client's stream of packets goes through one.
    static OpusVoiceDecoder decoder;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<MediaFrame> frame = ReadMicrophoneFrame(bytes);
    if (!frame) {
        return 0;
    }
    Check(frame->kind == MediaKind::Microphone);
    Check(frame->count >= 1 && frame->count <= kLongestPacketSamples);
    Check(!frame->payload.isEmpty() && frame->payload.size() <= kLargestMicrophonePacket);
    Check(WriteMediaFrame(*frame) == bytes || frame->ms != frame->ms);  // NaN stamps compare unequal
    Check(decoder.decode(frame->payload).size() <= static_cast<std::size_t>(kLongestPacketSamples));
    return 0;
}
