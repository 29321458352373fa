// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both simulator targets hold the radio to: every field in the range its answers carry, and the
// answers to the reads in the shapes the program's readers take.
#include "Check.h"
#include "RadioSim.h"
#include "radio/CatReplies.h"

#include <cstdlib>
#include <string>

namespace fuzzcheck {

// Holds a simulated radio's state to its ranges, then asks a copy of it for every value by text
// command and compares what the program's readers make of the answers with the model's own fields.
// The range checks come first, so the read-back can count on a channel of at most two digits. A
// failed check traps at once, so each check may build on those before it.
inline bool In(long long value, long long low, long long high) {
    return value >= low && value <= high;
}

inline void CheckRadio(const radiosim::RadioModel& model) {
    // The largest number that eleven decimal digits can hold.
    constexpr long long kMaxHz = 99999999999LL;
    Check(In(model.freqA, 0, kMaxHz) && In(model.freqB, 0, kMaxHz));
    Check(In(model.mode, 1, 9) && In(model.rit, 0, 1) && In(model.xit, 0, 1));
    Check(In(model.ritOffset, -9990, 9990));
    Check(In(model.rxSource, 0, 2) && In(model.txSource, 0, 2) && In(model.channel, 0, 99));
    Check(In(model.transmitting, 0, 1) && In(model.tone, 0, 1) && In(model.toneNumber, 0, 38));
    Check(In(model.filter883, 0, 999) && In(model.filter455, 0, 999) && In(model.api, 0, 1));
    Check(In(model.slopeLow, 0, 20) && In(model.slopeHigh, 0, 20) && In(model.meterSelection, 0, 3));
    Check(In(model.meterLevel, 0, 9999) && In(model.sMeter, 0, 9999) && In(model.modelNumber, 0, 999));
    for (const auto& channel : model.memory) {
        for (const radiosim::MemoryHalf& half : channel) {
            // A stored half may have mode 0, which the radio's current mode above may not.
            Check(In(half.frequency, 0, kMaxHz) && In(half.mode, 0, 9) && In(half.lockout, 0, 1));
            Check(In(half.tone, 0, 1) && In(half.toneNumber, 0, 38));
        }
    }

    // Reads change nothing, and the program reads back what the model holds.
    radiosim::RadioModel copy = model;
    // The queries go to the copy, so the caller's model stays as the reference for every
    // comparison.
    const auto status = cat::ReadStatus(radiosim::Answer(copy, "IF;"));
    // The test of status comes first because this check and the next one dereference it; an unread
    // answer traps here.
    Check(status && status->offset == model.ritOffset && status->rit == model.rit && status->xit == model.xit);
    Check(status->channel == model.channel && status->mode == cat::ModeOfDigit(model.mode));
    // The reader gives an optional, and an empty one never equals a plain number, so a refused
    // answer fails this check just as a wrong value does.
    Check(cat::ReadFrequencyReply(radiosim::Answer(copy, "FA;"), cat::Vfo::A) == model.freqA);
    Check(cat::ReadFrequencyReply(radiosim::Answer(copy, "FB;"), cat::Vfo::B) == model.freqB);
    Check(cat::ReadModelNumber(radiosim::Answer(copy, "ID;")) == model.modelNumber);
    Check(cat::ReadSlopeReply(radiosim::Answer(copy, "SL;"), cat::Slope::Low) == model.slopeLow);
    Check(cat::ReadSlopeReply(radiosim::Answer(copy, "SH;"), cat::Slope::High) == model.slopeHigh);
    Check(cat::ReadApiReply(radiosim::Answer(copy, "MX;")) == (model.api == 1));
    Check(cat::ReadFilterReply(radiosim::Answer(copy, "FL;")) == (cat::FilterCodes{model.filter883, model.filter455}));
    Check(cat::ReadMeterReply(radiosim::Answer(copy, "RM;")) == (cat::MeterReading{cat::MeterOfDigit(model.meterSelection), model.meterLevel}));
    Check(cat::ReadSMeterReply(radiosim::Answer(copy, "SM;")) == model.sMeter);
    // The memory request takes the channel as two digits: channel 7 becomes "07", and half 1 of it
    // is asked for with "MR1 07;".
    const std::string channel = (model.channel < 10 ? "0" : "") + std::to_string(model.channel);
    for (int half = 0; half < 2; ++half) {
        const auto memory = cat::ReadMemoryReply(radiosim::Answer(copy, "MR" + std::to_string(half) + " " + channel + ";"));
        const radiosim::MemoryHalf& stored = model.memory[static_cast<std::size_t>(model.channel)][static_cast<std::size_t>(half)];
        Check(memory && memory->frequency == stored.frequency && memory->mode == cat::ModeOfDigit(stored.mode));
        // The model keeps 0 for no tone number, while the reader gives an empty optional for it.
        Check(memory->toneNumber == (stored.toneNumber == 0 ? std::nullopt : std::optional<int>(stored.toneNumber)));
    }
    // One comparison after all the queries is enough to catch any of them that altered the state.
    Check(copy == model);
}

}  // namespace fuzzcheck
