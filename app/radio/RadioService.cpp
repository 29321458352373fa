// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioService.h"

#include "CatFormat.h"
#include "CatReplies.h"
#include "PanelRoutines.h"
#include "RadioLink.h"
#include "platform/Clock.h"

#include <cstdlib>

bool StatusPollDue(double now, int lastStatusTime) {
    return now > lastStatusTime + 1.0;
}

namespace {

// One pass over the requests and the status, in the order the radio expects them.
class ServicePass {
public:
    explicit ServicePass(RadioLink& link) : link_(link), state_(link.state()) {}

    void run() {
        serviceMeters();
        serviceFilters();
        serviceVfo(cat::Vfo::A, state_.SetFreqARequest, state_.SetFreqA, state_.RefreshARequest);
        serviceVfo(cat::Vfo::B, state_.SetFreqBRequest, state_.SetFreqB, state_.RefreshBRequest);
        serviceMode();
        serviceRitXit();
        serviceOffsetSteps();
        serviceSources();
        serviceChannel();
        if (StatusPollDue(link_.clock().seconds(), state_.LastStatusTime)) {
            pollStatus();
        }
    }

private:
    // The meters are read only while their window is open.
    void serviceMeters() {
        if (state_.MeterReadRequest == 1 && state_.MeterOpen) {
            state_.MeterReadRequest = 0;
            MeterRead(link_);
            SMeterRead(link_);
        }
    }

    void serviceFilters() {
        if (state_.FilterSendRequest == 1) {
            state_.FilterSendRequest = 0;
            FilterSend(link_);
            state_.FilterReadRequest = 1;
        }
        if (state_.FilterReadRequest == 1) {
            state_.FilterReadRequest = 0;
            FilterRead(link_);
        }
    }

    void serviceVfo(cat::Vfo vfo, std::int16_t& setRequest, Frequency frequency,
                    std::int16_t& refreshRequest) {
        if (setRequest == 1) {
            link_.SendCommand(cat::FrequencyCommand(vfo, frequency));
            setRequest = 0;
        }
        if (refreshRequest == 1) {
            RefreshVfo(link_, vfo);
            refreshRequest = 0;
        }
    }

    void serviceMode() {
        if (state_.ModeRequest != 0) {
            SendMode(link_);
            state_.ModeRequest = 0;
        }
    }

    void serviceRitXit() {
        if (state_.RitRequest == 1 || state_.RitRequest == 2) {
            link_.SendCommand(state_.RitRequest == 1 ? cat::kRitOff : cat::kRitOn);
        }
        state_.RitRequest = 0;
        if (state_.XitRequest == 1 || state_.XitRequest == 2) {
            link_.SendCommand(state_.XitRequest == 1 ? cat::kXitOff : cat::kXitOn);
        }
        state_.XitRequest = 0;
    }

    // Each step moves the offset 20 Hz; a remainder below that is dropped. The steps sent move the
    // offset that later wishes are stepped from.
    void serviceOffsetSteps() {
        if (state_.RitOffsetDelta == 0) {
            return;
        }
        const bool down = state_.RitOffsetDelta > 0;
        const int steps = std::abs(state_.RitOffsetDelta) / cat::kHzPerOffsetStep;
        state_.RitOffsetDelta = 0;
        for (int i = 0; i < steps; ++i) {
            link_.SendCommand(down ? cat::kOffsetDown : cat::kOffsetUp);
            state_.SentOffset += down ? -cat::kHzPerOffsetStep : cat::kHzPerOffsetStep;
            link_.DelayMs(10);
            link_.ReadInput();
        }
    }

    void serviceSources() {
        if (state_.RxVfoRequest != 0) {
            link_.SendCommand(cat::ReceiveVfoCommand(state_.RxVfoRequest));
            state_.RxVfoRequest = 0;
        }
        if (state_.TxVfoRequest != 0) {
            link_.SendCommand(cat::TransmitVfoCommand(state_.TxVfoRequest));
            state_.TxVfoRequest = 0;
        }
    }

    void serviceChannel() {
        if (state_.ChannelRequest == -1) {
            link_.events().channelSelected(state_.RequestedChannel);
            link_.SendCommand(cat::MemoryChannelCommand(state_.RequestedChannel));
            state_.ChannelRequest = 0;
        }
    }

    // A status answer that fails its check is dropped silently; the next poll comes a second later. For
    // the status line an answer that cannot be read is no answer: the panels stop following the radio
    // either way (a wrong baud rate garbles every answer).
    void pollStatus() {
        state_.LastStatusTime = link_.WholeSecondNow();
        state_.StatusReply = link_.Exchange(cat::kStatusQuery, cat::kStatusReplyLength);
        const std::optional<cat::StatusFields> status = cat::ReadStatus(state_.StatusReply);
        link_.StatusAnswered(status.has_value());
        if (!status) {
            link_.DelayMs(100);
            link_.ReadInput();
            return;
        }
        link_.events().statusRead(*status);
        state_.SentOffset = status->offset;
        link_.ReadInput();
        state_.ModeCode = static_cast<std::int16_t>(status->mode);
        refreshShownPanels();
    }

    void refreshShownPanels() {
        if (state_.FilterShown) {
            FilterRead(link_);
        }
        RefreshVfo(link_, cat::Vfo::A);
        RefreshVfo(link_, cat::Vfo::B);
    }

    RadioLink& link_;
    RadioState& state_;
};

}  // namespace

void ServiceRadio(RadioLink& link) {
    RadioState& state = link.state();
    if (state.LinkUp == 0 || state.LinkBusy == -1) {
        return;
    }
    state.LinkBusy = -1;
    link.RunGuarded([&] { ServicePass(link).run(); });
    state.LinkBusy = 0;
}
