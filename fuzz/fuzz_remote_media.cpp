// SPDX-License-Identifier: GPL-3.0-or-later
// A remote client's microphone frame as it reaches the radio's audio input: read as the station reads
// it, then decoded as the microphone's player decodes it, one decoder for the run as for a client's
// stream of packets. No bytes crash the decoder, and a packet decodes to at most 120 ms of audio or to
// nothing.
#include "Check.h"
#include "web/OpusVoice.h"
#include "web/RemoteProtocol.h"

#include <cstddef>
#include <cstdint>

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static OpusVoiceDecoder decoder;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto frame = remote::ReadMicrophoneFrame(bytes);
    if (const auto* microphone = std::get_if<remote::MicrophoneFrame>(&frame)) {
        Check(decoder.decode(microphone->packet).size() <= static_cast<std::size_t>(remote::kMostSamples));
    }
    return 0;
}
