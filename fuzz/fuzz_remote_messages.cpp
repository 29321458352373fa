// SPDX-License-Identifier: GPL-3.0-or-later
// What a remote client sends on its WebSocket: no text frame or binary frame crashes the readers, a
// refusal says what was wrong, and what is read holds only values the radio and the page may have.
#include "Check.h"
#include "radio/CatFormat.h"
#include "radio/Overloaded.h"
#include "web/RemoteProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

using fuzzcheck::Check;

namespace {

// The array is taken by reference so that N is deduced and the whole table is searched. A code
// found in no row gives false, which fails the caller's check.
template <std::size_t N>
bool AChoice(const cat::FilterChoice (&choices)[N], int code) {
    return std::any_of(std::begin(choices), std::end(choices),
                       [code](const cat::FilterChoice& choice) { return choice.code == code; });
}

bool AVfo(cat::Source source) {
    return source == cat::Source::VfoA || source == cat::Source::VfoB;
}

// Overload resolution prefers the lambda for a message's exact type, and the const auto& one takes
// the rest unchecked. A new message type that carries a value therefore passes silently until it
// has a lambda here. The mode check goes to a digit and back, so a mode that does not survive that
// trip fails.
void CheckMessage(const remote::ClientMessage& message) {
    std::visit(
        Overloaded{
            [](const remote::Tune& m) { Check(m.hz >= kLowestFrequency && m.hz <= kHighestFrequency); },
            [](const remote::Mode& m) { Check(cat::ModeOfDigit(cat::Digit(m.mode)) == m.mode); },
            [](const remote::Filters& m) {
                // The two filters have separate tables, so a code valid for one is not enough for
                // the other.
                Check(AChoice(cat::kFilters883, m.setting.code883) &&
                      AChoice(cat::kFilters455, m.setting.code455));
                Check(m.setting.slopeLow >= 0 && m.setting.slopeLow <= cat::kSlopeMax);
                Check(m.setting.slopeHigh >= 0 && m.setting.slopeHigh <= cat::kSlopeMax);
            },
            [](const remote::Offset& m) { Check(std::abs(m.hz) <= cat::kOffsetLimit); },
            [](const remote::Receive& m) { Check(AVfo(m.source)); },
            [](const remote::Transmit& m) { Check(AVfo(m.source)); },
            [](const remote::Recall& m) { Check(m.channel >= 0 && m.channel <= 99); },
            [](const remote::ScopeClick& m) { Check(m.audio >= 0 && m.audio <= remote::kHighestAudio); },
            [](const remote::Ping& m) { Check(std::isfinite(m.clientMs)); },
            [](const auto&) {},
        },
        message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto read = remote::ReadClientMessage(bytes);
    // The reader returns either a reason or a message, so the std::get in the other branch cannot
    // throw.
    if (const QString* wrong = std::get_if<QString>(&read)) {
        Check(!wrong->isEmpty());
    } else {
        Check(bytes.size() <= remote::kLongestMessage);
        CheckMessage(std::get<remote::ClientMessage>(read));
    }
    // The same bytes go to the second reader whatever the first made of them, so one input
    // exercises both.
    const auto frame = remote::ReadMicrophoneFrame(bytes);
    if (const auto* microphone = std::get_if<remote::MicrophoneFrame>(&frame)) {
        Check(microphone->samples > 0 && microphone->samples <= remote::kMostSamples);
        Check(!microphone->packet.isEmpty() && microphone->packet.size() <= remote::kLongestPacket);
        // The packet must be everything after the header, byte for byte. Together with the check
        // above for an empty packet, this means a frame that is all header has to be refused.
        Check(microphone->packet == bytes.mid(remote::kMicrophoneHeader));
    } else {
        Check(!std::get<QString>(frame).isEmpty());
    }
    return 0;
}
