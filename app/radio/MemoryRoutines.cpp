// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryRoutines.h"

#include "CatReplies.h"
#include "HeldLink.h"
#include "RadioLink.h"

namespace {

// Carries out the memory channel exchanges, each inside ExchangeWithRadio so that the link is held
// and given back however the steps end. Results leave only as events: a single record, a note of
// what was written, or a run of listed channels closed by an end event.
constexpr int kChannels = 100;
constexpr int kWriteSettleMs = 100;

std::optional<cat::MemoryReply> readChannel(RadioLink& link, cat::MemoryHalf half, int channel) {
    return link.Ask(cat::MemoryQuery(half, channel));
}

}  // namespace

void ReadMemoryChannel(RadioLink& link, cat::MemoryHalf half, int channel) {
    ExchangeWithRadio(link, [&](HeldLink& held) {
        const std::optional<cat::MemoryReply> memory = readChannel(link, half, channel);
        // Only the question needs the link, so it is given back before the outcome is reported;
        // the holder's destructor then has nothing left to release.
        held.release();
        if (!memory) {
            link.CommError();
            link.events().reading(reading::Memory{});
            return;
        }
        link.events().reading(reading::Memory{memory});
    });
}

void WriteMemoryChannel(RadioLink& link, const request::WriteMemory& write) {
    ExchangeWithRadio(link, [&](HeldLink&) {
        link.ReadInput();
        if (write.receiveHalf) {
            link.SendCommand(cat::MemoryWriteCommand(cat::MemoryHalf::Receive, write.data));
        }
        if (write.transmitHalf) {
            link.SendCommand(cat::MemoryWriteCommand(cat::MemoryHalf::Transmit, write.data));
        }
        link.events().reading(reading::MemoryWritten{write});
        // The link stays held through this wait and the read after it, so the answers to the
        // writes are not left for the next exchange.
        link.DelayMs(kWriteSettleMs);
        link.ReadInput();
    });
}

void ReadMemoryList(RadioLink& link, const std::function<bool()>& stopped) {
    ListEnd end = ListEnd::Failed;  // also when the line fails in the middle
    ExchangeWithRadio(link, [&](HeldLink&) {
        for (int channel = 0; channel < kChannels; ++channel) {
            // Asked before each channel: a stop that arrives during channel 41 still lets 41 be
            // reported, and 42 is not read.
            if (stopped()) {
                end = ListEnd::Stopped;
                return;
            }
            const std::optional<cat::MemoryReply> memory = readChannel(link, cat::MemoryHalf::Receive, channel);
            if (!memory || memory->half != cat::MemoryHalf::Receive) {
                link.CommError();
                return;
            }
            link.events().reading(reading::MemoryListed{channel, *memory});
        }
        end = ListEnd::Complete;
    });
    // Sent outside the guarded steps, so a list cut short by a failed line is closed as well.
    link.events().reading(reading::MemoryListEnded{end});
}
