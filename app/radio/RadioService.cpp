// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioService.h"

#include "CatFormat.h"
#include "CatReplies.h"
#include "HeldLink.h"
#include "PanelRoutines.h"
#include "RadioLink.h"
#include "platform/Clock.h"

#include <cstdlib>
#include <utility>

bool StatusPollDue(double now, int lastStatusTime) {
    return now > lastStatusTime + 1.0;
}

namespace {

// The status the radio answered: reported, and what the link keeps of it.
void takeStatus(RadioLink& link, const cat::StatusFields& status) {
    link.events().reading(reading::Status{status});
    link.state().SentOffset = status.offset;
    link.state().ModeCode = status.mode;
}

// One pass over the requests and the status, in the order the radio expects them.
class ServicePass {
public:
    explicit ServicePass(RadioLink& link) : link_(link), state_(link.state()), pending_(state_.pending) {}

    void run() {
        serviceMeters();
        serviceFilters();
        serviceVfo(cat::Vfo::A, pending_.SetFreqARequest, pending_.RefreshARequest);
        serviceVfo(cat::Vfo::B, pending_.SetFreqBRequest, pending_.RefreshBRequest);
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
        if (pending_.MeterReadRequest && state_.MeterOpen) {
            pending_.MeterReadRequest = false;
            MeterRead(link_);
            SMeterRead(link_);
        }
    }

    void serviceFilters() {
        if (const std::optional<FilterSetting> setting =
                std::exchange(pending_.FilterSendRequest, std::nullopt)) {
            FilterSend(link_, *setting);
            pending_.FilterReadRequest = true;
        }
        if (std::exchange(pending_.FilterReadRequest, false)) {
            FilterRead(link_);
        }
    }

    void serviceVfo(cat::Vfo vfo, std::optional<Frequency>& setRequest, bool& refreshRequest) {
        if (setRequest) {
            link_.SendCommand(cat::FrequencyCommand(vfo, *setRequest));
            setRequest.reset();
        }
        if (refreshRequest) {
            RefreshVfo(link_, vfo);
            refreshRequest = false;
        }
    }

    void serviceMode() {
        if (pending_.ModeRequest) {
            SendMode(link_, *pending_.ModeRequest);
            pending_.ModeRequest.reset();
        }
    }

    void serviceRitXit() {
        if (pending_.RitRequest) {
            link_.SendCommand(*pending_.RitRequest ? cat::kRitOn : cat::kRitOff);
            pending_.RitRequest.reset();
        }
        if (pending_.XitRequest) {
            link_.SendCommand(*pending_.XitRequest ? cat::kXitOn : cat::kXitOff);
            pending_.XitRequest.reset();
        }
    }

    // Each step moves the offset 20 Hz; a remainder below that is dropped. The steps sent move the
    // offset that later wishes are stepped from.
    void serviceOffsetSteps() {
        const int delta = std::exchange(pending_.RitOffsetDelta, 0);
        const bool down = delta > 0;
        const int steps = std::abs(delta) / cat::kHzPerOffsetStep;
        for (int i = 0; i < steps; ++i) {
            link_.SendCommand(down ? cat::kOffsetDown : cat::kOffsetUp);
            state_.SentOffset += down ? -cat::kHzPerOffsetStep : cat::kHzPerOffsetStep;
            link_.DelayMs(10);
            link_.ReadInput();
        }
    }

    void serviceSources() {
        if (pending_.RxVfoRequest) {
            link_.SendCommand(cat::ReceiveVfoCommand(*pending_.RxVfoRequest));
            pending_.RxVfoRequest.reset();
        }
        if (pending_.TxVfoRequest) {
            link_.SendCommand(cat::TransmitVfoCommand(*pending_.TxVfoRequest));
            pending_.TxVfoRequest.reset();
        }
    }

    void serviceChannel() {
        if (pending_.ChannelRequest) {
            link_.events().reading(reading::Channel{*pending_.ChannelRequest});
            link_.SendCommand(cat::MemoryChannelCommand(*pending_.ChannelRequest));
            pending_.ChannelRequest.reset();
        }
    }

    // A status answer that fails its check is dropped silently; the next poll comes a second later. For
    // the status line an answer that cannot be read is no answer: the panels stop following the radio
    // either way (a wrong baud rate garbles every answer).
    void pollStatus() {
        state_.LastStatusTime = link_.WholeSecondNow();
        const std::optional<cat::StatusFields> status = link_.Ask(cat::kStatusQuery);
        link_.StatusAnswered(status.has_value());
        if (!status) {
            link_.DelayMs(100);
            link_.ReadInput();
            return;
        }
        takeStatus(link_, *status);
        link_.ReadInput();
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
    PendingRequests& pending_;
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

// The first answer that does not come ends the reads, and an unanswered status is the poll's own
// finding: the link is not answering.
void ReadNow(RadioLink& link, const request::ReadNow& what) {
    ExchangeWithRadio(link, [&](HeldLink&) {
        if (what.status) {
            const std::optional<cat::StatusFields> status = link.Ask(cat::kStatusQuery);
            if (!status) {
                link.StatusAnswered(false);
                return;
            }
            takeStatus(link, *status);
        }
        for (const cat::Vfo vfo : {cat::Vfo::A, cat::Vfo::B}) {
            if (vfo == cat::Vfo::A ? what.vfoA : what.vfoB) {
                const std::optional<Frequency> hz = link.Ask(cat::FrequencyQuery(vfo));
                if (!hz) {
                    return;
                }
                (vfo == cat::Vfo::A ? link.state().FreqA : link.state().FreqB) = *hz;
                link.events().reading(reading::Vfo{vfo, *hz});
            }
        }
        if (what.sMeter) {
            if (const std::optional<int> level = link.Ask(cat::kSMeterQuery)) {
                link.events().reading(reading::Meters{std::nullopt, level});
            }
        }
    });
}
