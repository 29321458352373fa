// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader of the radio's answers on the same bytes: none may crash, each gives nothing unless the
// answer has its exact length and letters, and what one reads the matching command prints back.
#include "Check.h"
#include "radio/CatFormat.h"
#include "radio/CatReplies.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzzcheck::Check;

namespace {

// Gives one input to every reader in turn and tests only the answers a reader accepts; a refusal
// simply skips its block. An accepted answer is checked for length, for values in range and for
// fields that agree with the characters at their fixed places. Where a command can carry the same
// value, the value is printed back and compared with the answer, both without their last
// character. Length checks come before the fixed places are indexed, since a failed check ends the
// run.
bool Shaped(std::string_view reply, std::string_view letters, std::size_t length) {
    return reply.size() == length && reply.starts_with(letters);
}

// The answer but its terminator, which the readers do not check.
std::string_view Body(std::string_view text) {
    return text.substr(0, text.size() - 1);
}

// Empty text passes; the one caller hands over two characters.
bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view refers to the fuzzer's bytes directly: they may hold zero bytes and have no
    // terminator, so the size alone marks the end.
    const std::string_view reply(reinterpret_cast<const char*>(data), size);

    if (const auto model = cat::ReadModelNumber(reply)) {
        Check(static_cast<int>(reply.size()) == cat::kIdQuery.replyLength && *model >= 0 && *model <= 999);
    }

    if (const auto status = cat::ReadStatus(reply)) {
        Check(Shaped(reply, "IF", cat::kStatusQuery.replyLength));
        // The offset is five characters, a sign and four digits, which bounds it to 9999 either
        // way.
        Check(status->offsetText == reply.substr(18, 5));
        Check(status->offset >= -9999 && status->offset <= 9999);
        // Zero is allowed under either sign, as "-0000" also reads as 0.
        Check(reply[18] == '-' ? status->offset <= 0 : status->offset >= 0);
        Check(status->rit == (reply[23] == '1') && status->xit == (reply[24] == '1'));
        Check(status->channelText == reply.substr(26, 2) && status->channel >= 0 && status->channel <= 99);
        // A missing mode is accepted only for the digit '0'; for '3' the reader must give the mode
        // whose digit is 3.
        Check(status->mode ? cat::Digit(*status->mode) == reply[29] - '0' : reply[29] == '0');
        // Both '0' and '1' must give a value here, so only a higher character may leave it empty.
        // The source below follows the same rule with '0' to '2'.
        Check(status->transmitting ? *status->transmitting == (reply[28] == '1') : reply[28] > '1');
        Check(status->source ? cat::Digit(*status->source) == reply[30] - '0' : reply[30] > '2');
    }

    for (const cat::Vfo vfo : {cat::Vfo::A, cat::Vfo::B}) {
        if (const auto hz = cat::ReadFrequencyReply(reply, vfo)) {
            Check(Shaped(reply, vfo == cat::Vfo::A ? "FA" : "FB", cat::FrequencyQuery(vfo).replyLength));
            Check(*hz >= 0 && *hz <= 99999999999LL);
            // Comparing the text, not just the number, also proves that the padding and every
            // digit survive the round trip.
            Check(Body(cat::FrequencyCommand(vfo, *hz)) == Body(reply));
        }
    }

    for (const cat::Slope slope : {cat::Slope::Low, cat::Slope::High}) {
        if (const auto value = cat::ReadSlopeReply(reply, slope)) {
            Check(*value >= 0 && *value <= 20);
            const std::string command =
                slope == cat::Slope::Low ? cat::SlopeLowCommand(*value) : cat::SlopeHighCommand(*value);
            Check(static_cast<int>(reply.size()) == cat::SlopeQuery(slope).replyLength && Body(command) == Body(reply));
        }
    }

    if (const auto filter = cat::ReadFilterReply(reply)) {
        Check(static_cast<int>(reply.size()) == cat::kFilterQuery.replyLength);
        Check(Body(cat::FilterCommand(filter->code883, filter->code455)) == Body(reply));
    }

    if (const auto api = cat::ReadApiReply(reply)) {
        Check(static_cast<int>(reply.size()) == cat::kApiQuery.replyLength && Body(cat::ApiCommand(*api)) == Body(reply));
    }

    if (const auto meter = cat::ReadMeterReply(reply)) {
        Check(Shaped(reply, "RM", cat::kMeterQuery.replyLength));
        Check(meter->level >= 0 && meter->level <= 9999);
        // The select command is given no level, so only the two letters and the meter digit can be
        // compared. A selection may be missing only when that digit is above '3'.
        Check(meter->selection ? Body(cat::MeterSelectCommand(*meter->selection)).substr(0, 3) == reply.substr(0, 3)
                               : reply[2] > '3');
    }

    if (const auto level = cat::ReadSMeterReply(reply)) {
        Check(Shaped(reply, "SM", cat::kSMeterQuery.replyLength) && *level >= 0 && *level <= 9999);
    }

    if (const auto memory = cat::ReadMemoryReply(reply)) {
        // The query is rebuilt from the half and channel just read; it supplies the expected
        // length here and is compared with the answer at the end of the block.
        const cat::Query<cat::MemoryReply> query = cat::MemoryQuery(memory->half, memory->channel);
        Check(Shaped(reply, "MR", query.replyLength));
        Check(cat::Digit(memory->half) == reply[2] - '0' && memory->channel >= 0 && memory->channel <= 99);
        Check(memory->frequency >= 0 && memory->frequency <= 99999999999LL);
        Check(memory->mode ? cat::Digit(*memory->mode) == reply[17] - '0' : reply[17] == '0');
        // The two flags treat odd characters differently: a lockout of '5' reads as unlocked, but
        // a tone flag of '5' reads as on.
        Check(memory->locked == (reply[18] == '1') && memory->toneOn == (reply[19] != '0'));
        // The tone number is either two digits, up to 99 here although the simulator stops at 38,
        // or two spaces, which give no number.
        Check(memory->toneNumber ? (*memory->toneNumber >= 0 && *memory->toneNumber <= 99 &&
                                    AllDigits(reply.substr(20, 2)))
                                 : reply.substr(20, 2) == "  ");
        // The request for this half and channel carries the same half digit and channel digits.
        Check(query.text.substr(0, 3) == reply.substr(0, 3) && query.text.substr(4, 2) == reply.substr(4, 2));
    }
    return 0;
}
