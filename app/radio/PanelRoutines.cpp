// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRoutines.h"

#include "CatReplies.h"
#include "HeldLink.h"
#include "RadioLink.h"

#include <utility>

namespace {

// Sends and reads the mode, filter, meter and VFO settings, keeping RadioState in step and
// reporting what was read as events. OffsetVfo takes the link for itself through
// ExchangeWithRadio; the other routines use it without acquiring it. A question without a usable
// answer is mostly passed over in silence, but a missing answer to the API query counts as a
// communication error.
constexpr int kFilterSettleMs = 500;

}  // namespace

void SendMode(RadioLink& link, cat::Mode mode) {
    link.SendCommand(cat::ModeCommand(mode));
    link.state().ModeCode = mode;
}

void FilterSend(RadioLink& link, const FilterSetting& setting) {
    RadioState& state = link.state();
    state.FilterCode883 = setting.code883;
    state.FilterCode455 = setting.code455;
    link.SendCommand(cat::FilterCommand(setting.code883, setting.code455));
    // Sent only when it differs from MxState, which is not changed here; FilterRead sets it from
    // the radio's answer.
    if (setting.api != state.MxState) {
        link.SendCommand(cat::ApiCommand(setting.api));
    }
    state.SlopeLow = setting.slopeLow;
    link.SendCommand(cat::SlopeLowCommand(state.SlopeLow));
    state.SlopeHigh = setting.slopeHigh;
    link.SendCommand(cat::SlopeHighCommand(state.SlopeHigh));
    link.DelayMs(kFilterSettleMs);
    link.ReadInput();
}

void FilterRead(RadioLink& link) {
    RadioState& state = link.state();
    const std::optional<cat::FilterCodes> codes = link.Ask(cat::kFilterQuery);
    // Without the codes nothing is reported, and the state keeps its earlier values.
    if (!codes) {
        return;
    }
    state.FilterCode883 = codes->code883;
    state.FilterCode455 = codes->code455;
    reading::Filters filters{codes, {}, {}, {}, false};
    filters.api = link.Ask(cat::kApiQuery);
    if (!filters.api) {
        link.CommError();
        // The codes already stored stay valid, so the event carries them along with the failure
        // mark; the slopes are not asked for.
        filters.failed = true;
        link.events().reading(filters);
        return;
    }
    state.MxState = *filters.api;
    // The slope tune may have been turned on the radio: read it too, so the next send carries it.
    filters.slopeLow = link.Ask(cat::SlopeQuery(cat::Slope::Low));
    filters.slopeHigh = link.Ask(cat::SlopeQuery(cat::Slope::High));
    // A slope that was not answered keeps its earlier value in the state, while the event shows it
    // as empty.
    state.SlopeLow = filters.slopeLow.value_or(state.SlopeLow);
    state.SlopeHigh = filters.slopeHigh.value_or(state.SlopeHigh);
    link.events().reading(filters);
}

void MeterRead(RadioLink& link) {
    PendingRequests& pending = link.state().pending;
    // The request is taken out before it is sent, so one selection goes to the radio once and not
    // on every later read.
    if (const std::optional<cat::Meter> meter = std::exchange(pending.MeterSelectRequest, std::nullopt)) {
        link.SendCommand(cat::MeterSelectCommand(*meter));
    }
    if (const std::optional<cat::MeterReading> transmit = link.Ask(cat::kMeterQuery)) {
        link.events().reading(reading::Meters{transmit, std::nullopt});
    }
}

void SMeterRead(RadioLink& link) {
    if (const std::optional<int> level = link.Ask(cat::kSMeterQuery)) {
        link.events().reading(reading::Meters{std::nullopt, level});
    }
}

void RefreshVfo(RadioLink& link, cat::Vfo vfo) {
    RadioState& state = link.state();
    const bool a = vfo == cat::Vfo::A;
    // A VFO that is not shown needs no reading, and one being typed into must not have the entry
    // replaced by the radio's frequency.
    if (!(a ? state.VfoAShown : state.VfoBShown) || (a ? state.TypingA : state.TypingB)) {
        return;
    }
    if (const std::optional<Frequency> read = link.Ask(cat::FrequencyQuery(vfo))) {
        (a ? state.FreqA : state.FreqB) = *read;
        link.events().reading(reading::Vfo{vfo, *read});
    }
}

std::optional<reading::VfoShifted> OffsetVfo(RadioLink& link, cat::Vfo vfo, std::int16_t offset) {
    std::optional<reading::VfoShifted> shift;
    ExchangeWithRadio(link, [&](HeldLink&) {
        if (const std::optional<Frequency> read = link.Ask(cat::FrequencyQuery(vfo))) {
            // The offset is added to the frequency just read, not to the one in RadioState. Both
            // limits are allowed; a target beyond them is still reported, with `sent` false, but
            // the radio is not retuned.
            const Frequency target = *read + offset;
            shift =
                reading::VfoShifted{vfo, target, target >= kLowestFrequency && target <= kHighestFrequency};
            if (shift->sent) {
                link.SendCommand(cat::FrequencyCommand(vfo, target));
            }
        }
    });
    // Empty when the radio gave no frequency: then nothing is reported. The event goes out after
    // the exchange, with the link already free.
    if (shift) {
        link.events().reading(*shift);
    }
    return shift;
}
