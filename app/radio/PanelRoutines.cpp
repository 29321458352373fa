// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRoutines.h"

#include "CatReplies.h"
#include "HeldLink.h"
#include "RadioLink.h"

namespace {

constexpr int kFilterSettleMs = 500;

std::optional<Frequency> readVfo(RadioLink& link, cat::Vfo vfo) {
    return cat::ReadFrequencyReply(link.Exchange(cat::FrequencyQuery(vfo), cat::kFrequencyReplyLength), vfo);
}

std::optional<int> readSlope(RadioLink& link, cat::Slope slope) {
    const std::string_view query = slope == cat::Slope::Low ? cat::kSlopeLowQuery : cat::kSlopeHighQuery;
    return cat::ReadSlopeReply(link.Exchange(query, cat::kSlopeReplyLength), slope);
}

}  // namespace

void SendMode(RadioLink& link) {
    RadioState& state = link.state();
    link.SendCommand(cat::ModeCommand(state.ModeRequest));
    state.ModeCode = state.ModeRequest;
}

void FilterSend(RadioLink& link) {
    RadioState& state = link.state();
    link.SendCommand(cat::FilterCommand(state.FilterCode883, state.FilterCode455));
    if (state.ApiSetting != state.MxState) {
        link.SendCommand(cat::ApiCommand(state.ApiSetting));
    }
    state.SlopeLow = state.SlopeLowSetting;
    link.SendCommand(cat::SlopeLowCommand(state.SlopeLow));
    state.SlopeHigh = state.SlopeHighSetting;
    link.SendCommand(cat::SlopeHighCommand(state.SlopeHigh));
    link.DelayMs(kFilterSettleMs);
    link.ReadInput();
}

void FilterRead(RadioLink& link) {
    RadioState& state = link.state();
    const std::optional<cat::FilterCodes> codes =
        cat::ReadFilterReply(link.Exchange(cat::kFilterQuery, cat::kFilterReplyLength));
    if (!codes) {
        return;
    }
    state.FilterCode883 = static_cast<std::int16_t>(codes->code883);
    state.FilterCode455 = static_cast<std::int16_t>(codes->code455);
    FilterReading reading{*codes, {}, {}, {}};
    reading.api = cat::ReadApiReply(link.Exchange(cat::kApiQuery, cat::kApiReplyLength));
    if (!reading.api) {
        link.CommError();
        link.events().filtersRead(reading);
        link.events().filterReadFailed();
        return;
    }
    state.MxState = static_cast<std::int16_t>(*reading.api);
    // The slope tune may have been turned on the radio: read it too, so the next send carries it.
    reading.slopeLow = readSlope(link, cat::Slope::Low);
    reading.slopeHigh = readSlope(link, cat::Slope::High);
    if (reading.slopeLow) {
        state.SlopeLow = static_cast<std::int16_t>(*reading.slopeLow);
    }
    if (reading.slopeHigh) {
        state.SlopeHigh = static_cast<std::int16_t>(*reading.slopeHigh);
    }
    link.events().filtersRead(reading);
}

void MeterRead(RadioLink& link) {
    RadioState& state = link.state();
    if (state.MeterSelectRequest == 1) {
        state.MeterSelectRequest = 0;
        link.SendCommand(cat::MeterSelectCommand(state.MeterSelection));
    }
    if (const auto reading = cat::ReadMeterReply(link.Exchange(cat::kMeterQuery, cat::kMeterReplyLength))) {
        link.events().meterRead(*reading);
    }
}

void SMeterRead(RadioLink& link) {
    if (const auto level = cat::ReadSMeterReply(link.Exchange(cat::kSMeterQuery, cat::kSMeterReplyLength))) {
        link.events().sMeterRead(*level);
    }
}

void RefreshVfo(RadioLink& link, cat::Vfo vfo) {
    RadioState& state = link.state();
    const bool a = vfo == cat::Vfo::A;
    if (!(a ? state.VfoAShown : state.VfoBShown) || (a ? state.TypingA : state.TypingB) == 1) {
        return;
    }
    if (const std::optional<Frequency> read = readVfo(link, vfo)) {
        (a ? state.FreqA : state.FreqB) = *read;
        link.events().vfoRead(vfo, *read);
    }
}

std::optional<VfoShift> OffsetVfo(RadioLink& link, int vfo, std::int16_t offset) {
    const cat::Vfo which = vfo == 0 ? cat::Vfo::A : cat::Vfo::B;
    std::optional<VfoShift> shift;
    ExchangeWithRadio(link, [&](HeldLink&) {
        if (const std::optional<Frequency> read = readVfo(link, which)) {
            const Frequency target = *read + offset;
            shift = VfoShift{target >= kLowestFrequency && target <= kHighestFrequency, target};
            if (shift->sent) {
                link.SendCommand(cat::FrequencyCommand(which, target));
            }
        }
    });
    return shift;
}
