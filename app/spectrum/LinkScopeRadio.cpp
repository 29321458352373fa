// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkScopeRadio.h"

#include "radio/LinkThread.h"
#include "radio/PanelRoutines.h"

#include <QPointer>

#include <memory>

namespace {

// While the radio receives, the status names the receive source and its frequency; while it transmits,
// the transmit source, which says nothing of where it listens.
void TakeStatus(ScopeRadioState& state, const cat::StatusFields& status) {
    // Taken before the transmit check, so the mode is followed during transmission as well, while
    // source, dial and RIT keep their last received values.
    state.mode = status.mode;
    if (status.transmitting != '0') {
        return;
    }
    switch (status.source) {
        case '0':
            state.source = ReceiveSource::VfoA;
            break;
        case '1':
            state.source = ReceiveSource::VfoB;
            break;
        case '2':
            state.source = ReceiveSource::Memory;
            break;
        default:
            state.source = ReceiveSource::Unknown;
            break;
    }
    state.dial = status.frequency;
    state.rit = status.rit == 1;
    state.ritOffset = status.offset;
}

}  // namespace

// Each handler below changes a copy of state_ and hands it to update(), which alone decides
// whether anyone is told. The filters stay unset until the first filtersRead, whatever slope
// values are passed in.
LinkScopeRadio::LinkScopeRadio(LinkThread& link, int mode, int slopeLow, int slopeHigh)
    : link_(link), slopeLow_(slopeLow), slopeHigh_(slopeHigh) {
    state_.mode = mode;
    state_.linked = TakesEdits(link.report().state);
    connect(&link, &LinkThread::linkChanged, this, [this](const LinkReport& report) {
        ScopeRadioState next = state_;
        next.linked = TakesEdits(report.state);
        update(next);
    });
    connect(&link, &LinkThread::statusRead, this, [this](const cat::StatusFields& status) {
        ScopeRadioState next = state_;
        TakeStatus(next, status);
        update(next);
    });
    connect(&link, &LinkThread::vfoRead, this, [this](cat::Vfo vfo, qint64 hz) {
        // A read of the VFO that is not being received leaves the dial alone; with a memory or an
        // unknown source neither VFO matches.
        if ((vfo == cat::Vfo::A ? ReceiveSource::VfoA : ReceiveSource::VfoB) == state_.source) {
            ScopeRadioState next = state_;
            next.dial = hz;
            update(next);
        }
    });
    connect(&link, &LinkThread::slopeRead, this, [this](cat::Slope slope, int value) {
        (slope == cat::Slope::Low ? slopeLow_ : slopeHigh_) = value;
        // The slope is remembered above even before the filters are known, so the first filter
        // reading can fill in a value it lacks.
        if (state_.filters) {
            ScopeRadioState next = state_;
            next.filters->slopeLow = slopeLow_;
            next.filters->slopeHigh = slopeHigh_;
            update(next);
        }
    });
    connect(&link, &LinkThread::filtersRead, this, [this](const FilterReading& reading) {
        // A slope missing from the reading keeps its last known value: with 3 and 18 known, a
        // reading that has only a high slope of 15 gives 3 and 15.
        slopeLow_ = reading.slopeLow.value_or(slopeLow_);
        slopeHigh_ = reading.slopeHigh.value_or(slopeHigh_);
        ScopeRadioState next = state_;
        next.filters = FilterSetting{reading.codes.code883, reading.codes.code455, slopeLow_, slopeHigh_};
        update(next);
    });
}

void LinkScopeRadio::update(const ScopeRadioState& next) {
    // Readings that repeat what is known end here, so listeners hear of real differences only.
    if (next == state_) {
        return;
    }
    // Stored before the call, so a listener that asks state() gets the new values.
    state_ = next;
    if (changed) {
        changed();
    }
}

void LinkScopeRadio::readFilters() {
    // Only raises a request; the answer arrives later through filtersRead.
    link_.request([](RadioState& radio) { radio.FilterReadRequest = 1; });
}

// The retuned dial is shown at once; the next status confirms it. Nothing runs for a scope closed meanwhile.
void LinkScopeRadio::shiftVfo(ReceiveSource vfo, Frequency shift, std::function<void(const ScopeTune&)> done) {
    // Every source other than VFO B, memory and unknown included, is sent as VFO A, so the caller
    // has to choose a real VFO.
    const int which = vfo == ReceiveSource::VfoB ? 1 : 0;
    // The offset travels as 16 bits, so the shift must lie within -32768 to 32767.
    const auto offset = static_cast<std::int16_t>(shift);
    // Shared by the two functions posted below: the exchange writes it, the completion reads it,
    // and both may run after this method has returned.
    auto outcome = std::make_shared<std::optional<VfoShift>>();
    link_.post([which, offset, outcome](RadioLink& link) { *outcome = OffsetVfo(link, which, offset); },
               [self = QPointer<LinkScopeRadio>(this), vfo, outcome, done = std::move(done)] {
                   if (!self) {
                       return;
                   }
                   ScopeTune tune;
                   // If the exchange stored no result, tune keeps its default outcome and done is
                   // still called with it.
                   if (*outcome) {
                       tune.outcome = (*outcome)->sent ? ScopeTune::Outcome::Sent : ScopeTune::Outcome::OutOfRange;
                       tune.target = (*outcome)->target;
                   }
                   // The source may have changed while the shift was on its way. If VFO A was
                   // shifted but a status has since named VFO B, the dial shown belongs to B and
                   // must not take A's target.
                   if (tune.outcome == ScopeTune::Outcome::Sent && self->state_.source == vfo) {
                       ScopeRadioState next = self->state_;
                       next.dial = tune.target;
                       self->update(next);
                   }
                   // Called after update(), so the caller already finds the new dial in state().
                   done(tune);
               });
}
