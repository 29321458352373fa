// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioVocabulary.h"

#include <algorithm>

namespace cat {

// Translates between the vocabulary's types and their digits or words. Modes go through kModes,
// and EntryOf dereferences its search result directly, so each Mode enumerator must have a row
// there. Sources, meters and memory halves are plain casts, which hold only while their
// enumerators start at 0 and keep the wire order.
const ModeEntry& EntryOf(Mode mode) {
    return *std::find_if(std::begin(kModes), std::end(kModes),
                         [mode](const ModeEntry& entry) { return entry.mode == mode; });
}

int Digit(Mode mode) {
    return EntryOf(mode).digit;
}

std::optional<Mode> ModeOfDigit(int digit) {
    for (const ModeEntry& entry : kModes) {
        if (entry.digit == digit) {
            return entry.mode;
        }
    }
    return std::nullopt;
}

std::string_view ModeName(Mode mode) {
    return EntryOf(mode).name;
}

std::string_view ModeName(std::optional<Mode> mode) {
    return mode ? ModeName(*mode) : std::string_view();
}

std::optional<Mode> ModeOfNetworkName(std::string_view word) {
    for (const ModeEntry& entry : kModes) {
        // The match is exact, case included: "usb" finds nothing.
        if (entry.network == word) {
            return entry.mode;
        }
    }
    // A data mode is the sideband's mode with the sound card's audio on it.
    if (word == "PKTUSB") {
        return Mode::Usb;
    }
    if (word == "PKTLSB") {
        return Mode::Lsb;
    }
    return std::nullopt;
}

int Digit(Source source) {
    return static_cast<int>(source);
}

std::optional<Source> SourceOfDigit(int digit) {
    // Checked before the cast, which would accept 3 and yield a Source with no enumerator; a new
    // source must raise the limit.
    if (digit < 0 || digit > 2) {
        return std::nullopt;
    }
    return static_cast<Source>(digit);
}

int Digit(Meter meter) {
    return static_cast<int>(meter);
}

std::optional<Meter> MeterOfDigit(int digit) {
    if (digit < 0 || digit > 3) {
        return std::nullopt;
    }
    return static_cast<Meter>(digit);
}

int Digit(MemoryHalf half) {
    return static_cast<int>(half);
}

}  // namespace cat
