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

bool Shaped(std::string_view reply, std::string_view letters, std::size_t length) {
    return reply.size() == length && reply.starts_with(letters);
}

// The answer but its terminator, which the readers do not check.
std::string_view Body(std::string_view text) {
    return text.substr(0, text.size() - 1);
}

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
    const std::string_view reply(reinterpret_cast<const char*>(data), size);

    if (const auto model = cat::ReadModelNumber(reply)) {
        Check(reply.size() == cat::kIdReplyLength && *model >= 0 && *model <= 999);
    }

    if (const auto status = cat::ReadStatus(reply)) {
        Check(Shaped(reply, "IF", cat::kStatusReplyLength));
        Check(status->offsetText == reply.substr(18, 5));
        Check(status->offset >= -9999 && status->offset <= 9999);
        Check(reply[18] == '-' ? status->offset <= 0 : status->offset >= 0);
        Check(status->rit >= 0 && status->rit <= 1 && status->xit >= 0 && status->xit <= 1);
        Check(status->channelText == reply.substr(26, 2) && status->channel >= 0 && status->channel <= 99);
        Check(status->mode >= 0 && status->mode <= 9);
        Check(status->transmitting >= '0' && status->transmitting <= '9');
        Check(status->source >= '0' && status->source <= '9');
    }

    for (const cat::Vfo vfo : {cat::Vfo::A, cat::Vfo::B}) {
        if (const auto hz = cat::ReadFrequencyReply(reply, vfo)) {
            Check(Shaped(reply, vfo == cat::Vfo::A ? "FA" : "FB", cat::kFrequencyReplyLength));
            Check(*hz >= 0 && *hz <= 99999999999LL);
            Check(Body(cat::FrequencyCommand(vfo, *hz)) == Body(reply));
        }
    }

    for (const cat::Slope slope : {cat::Slope::Low, cat::Slope::High}) {
        if (const auto value = cat::ReadSlopeReply(reply, slope)) {
            Check(*value >= 0 && *value <= 20);
            const std::string command =
                slope == cat::Slope::Low ? cat::SlopeLowCommand(*value) : cat::SlopeHighCommand(*value);
            Check(reply.size() == cat::kSlopeReplyLength && Body(command) == Body(reply));
        }
    }

    if (const auto filter = cat::ReadFilterReply(reply)) {
        Check(reply.size() == cat::kFilterReplyLength);
        Check(Body(cat::FilterCommand(filter->code883, filter->code455)) == Body(reply));
    }

    if (const auto api = cat::ReadApiReply(reply)) {
        Check(reply.size() == cat::kApiReplyLength && Body(cat::ApiCommand(*api)) == Body(reply));
    }

    if (const auto meter = cat::ReadMeterReply(reply)) {
        Check(Shaped(reply, "RM", cat::kMeterReplyLength));
        Check(meter->selection >= 0 && meter->selection <= 9 && meter->level >= 0 && meter->level <= 9999);
        Check(Body(cat::MeterSelectCommand(meter->selection)).substr(0, 3) == reply.substr(0, 3));
    }

    if (const auto level = cat::ReadSMeterReply(reply)) {
        Check(Shaped(reply, "SM", cat::kSMeterReplyLength) && *level >= 0 && *level <= 9999);
    }

    if (const auto memory = cat::ReadMemoryReply(reply)) {
        Check(Shaped(reply, "MR", cat::kMemoryReplyLength));
        Check(memory->half == reply[2] - '0' && memory->channel >= 0 && memory->channel <= 99);
        Check(memory->frequency >= 0 && memory->frequency <= 99999999999LL);
        Check(memory->lockout == reply[18] && memory->tone == reply[19]);
        Check(memory->toneNumber ? (*memory->toneNumber >= 0 && *memory->toneNumber <= 99 &&
                                    AllDigits(reply.substr(20, 2)))
                                 : reply.substr(20, 2) == "  ");
        // The request for this half and channel carries the same half digit and channel digits.
        const auto half = memory->half == 0 ? cat::MemoryHalf::Receive : cat::MemoryHalf::Transmit;
        const std::string request = cat::MemoryReadCommand(half, memory->channel);
        Check(request.substr(0, 3) == reply.substr(0, 3) && request.substr(4, 2) == reply.substr(4, 2));
    }
    return 0;
}
