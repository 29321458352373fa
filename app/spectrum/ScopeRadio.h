// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopePassband.h"
#include "radio/RadioState.h"

#include <functional>
#include <optional>

// What the band scope needs of the radio, and nothing more: the receiving VFO and its frequency, the
// mode, the filters and slope tune as last reported, and a way to move a VFO. The window sees only this.

enum class ReceiveSource { Unknown, VfoA, VfoB, Memory };

// The radio as it last reported itself.
struct ScopeRadioState {
    bool linked = false;
    int mode = 0;  // the mode code, 0 before the first status
    ReceiveSource source = ReceiveSource::Unknown;
    std::optional<Frequency> dial;  // the receiving VFO's (or channel's) frequency
    bool rit = false;
    int ritOffset = 0;  // Hz
    std::optional<ScopeFilters> filters;

    // Where the receiver listens: the dial moved by the RIT offset while RIT is on.
    std::optional<Frequency> receive() const {
        return dial ? std::optional<Frequency>(*dial + (rit ? ritOffset : 0)) : std::nullopt;
    }
    bool operator==(const ScopeRadioState&) const = default;
};

// What came of a retune: sent, refused for leaving the radio's range, or not tried because the VFO
// gave no answer.
struct ScopeTune {
    enum class Outcome { Sent, OutOfRange, NoAnswer };
    Outcome outcome = Outcome::NoAnswer;
    Frequency target = 0;
};

class ScopeRadio {
public:
    virtual ~ScopeRadio() = default;

    virtual const ScopeRadioState& state() const = 0;
    // Moves VFO A or B by `shift` Hz from where the radio has it now; `done` runs on the interface thread.
    virtual void shiftVfo(ReceiveSource vfo, Frequency shift, std::function<void(const ScopeTune&)> done) = 0;
    // Asks the radio for its filters and slope tune again.
    virtual void readFilters() = 0;

    // Runs on the interface thread whenever state() changes.
    std::function<void()> changed;
};
