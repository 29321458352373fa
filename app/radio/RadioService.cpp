#include "RadioService.h"

#include "CatFormat.h"
#include "NumberFormat.h"
#include "RadioLink.h"
#include "RadioPanels.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <cstdlib>

using Panel = RadioPanels::Panel;

void DetectRadio(RadioLink& link) {
    RadioState& state = link.state();
    state.LinkUp = 0;
    link.SendCommand(cat::kIdQuery);
    std::string reply;
    if (link.WaitReply(cat::kIdReplyLength, reply) != cat::kIdReplyLength) {
        link.dialogs().message(QStringLiteral("Radio not found!"), QStringLiteral("Radio"));
        link.panels().setRadioMenuEnabled(false);
        return;
    }
    if (RequireNumber(cat::Field(reply, 3, 5)) != 9) {
        link.panels().setRadioMenuEnabled(false);
        return;
    }
    link.dialogs().message(QStringLiteral("Radio Model Tavik Located!"), QStringLiteral("RADIO"));
    state.LinkUp = 1;
    link.panels().setRadioMenuEnabled(true);
}

bool StatusPollDue(double now, int lastStatusTime) {
    return now > lastStatusTime + 1.0;
}

namespace {

void refuseUnless(bool accepted) {
    if (!accepted) {
        throw LinkFailure(0, "a panel refused the radio's value");
    }
}

// One pass over the requests and the status, in the order the radio expects them.
class ServicePass {
public:
    explicit ServicePass(RadioLink& link) : link_(link), state_(link.state()), panels_(link.panels()) {}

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
    void serviceMeters() {
        if (state_.MeterReadRequest == 1) {
            state_.MeterReadRequest = 0;
            panels_.MeterRead(link_);
            panels_.SMeterRead(link_);
        }
    }

    void serviceFilters() {
        if (state_.FilterSendRequest == 1) {
            state_.FilterSendRequest = 0;
            panels_.FilterSend(link_);
            state_.FilterReadRequest = 1;
        }
        if (state_.FilterReadRequest == 1) {
            state_.FilterReadRequest = 0;
            panels_.FilterRead(link_);
        }
    }

    void serviceVfo(cat::Vfo vfo, std::int16_t& setRequest, Frequency frequency,
                    std::int16_t& refreshRequest) {
        if (setRequest == 1) {
            link_.SendCommand(cat::FrequencyCommand(vfo, frequency));
            setRequest = 0;
        }
        if (refreshRequest == 1) {
            panels_.RefreshVfo(link_, vfo);
            refreshRequest = 0;
        }
    }

    void serviceMode() {
        if (state_.ModeRequest == 1) {
            panels_.SendMode(link_);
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

    // Each step moves the offset 20 Hz; a remainder below that is dropped.
    void serviceOffsetSteps() {
        if (state_.RitOffsetDelta == 0) {
            return;
        }
        const std::string_view step = state_.RitOffsetDelta > 0 ? cat::kOffsetDown : cat::kOffsetUp;
        const int steps = std::abs(state_.RitOffsetDelta) / cat::kHzPerOffsetStep;
        for (int i = 0; i < steps; ++i) {
            link_.SendCommand(step);
            link_.DelayMs(10);
            link_.ReadInput();
        }
        state_.RitOffsetDelta = 0;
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
            const int channel = panels_.channelBar();
            panels_.showMemoryChannel(std::to_string(channel));
            link_.SendCommand(cat::MemoryChannelCommand(channel));
            state_.ChannelRequest = 0;
        }
    }

    void pollStatus() {
        state_.LastStatusTime = link_.WholeSecondNow();
        link_.SendCommand(cat::kStatusQuery);
        const int count = link_.WaitReply(cat::kStatusReplyLength, state_.StatusReply);
        const std::optional<cat::StatusFields> status =
            count == cat::kStatusReplyLength ? cat::ReadStatus(state_.StatusReply) : std::nullopt;
        if (!status) {
            link_.DelayMs(100);
            link_.ReadInput();
            return;
        }
        showSources(*status);
        panels_.showMemoryChannel(std::string(status->channel));
        refuseUnless(panels_.setChannelBar(static_cast<int>(RequireNumber(status->channel))));
        refuseUnless(panels_.setXit(static_cast<int>(RequireNumber(std::string_view(&status->xit, 1)))));
        refuseUnless(panels_.setRit(static_cast<int>(RequireNumber(std::string_view(&status->rit, 1)))));
        showOffset(status->offset);
        link_.ReadInput();
        state_.ModeCode = static_cast<std::int16_t>(RequireNumber(std::string_view(&status->mode, 1)));
        refreshShownPanels();
    }

    void showSources(const cat::StatusFields& status) {
        if (status.source < '0' || status.source > '2') {
            return;
        }
        const int source = status.source - '0';
        if (status.transmitting == '0') {
            panels_.selectReceiveSource(source);
        } else if (status.transmitting == '1') {
            panels_.selectTransmitSource(source);
        }
    }

    // An offset beyond the bar's range (the radio reports up to 9,999 Hz) is shown in the label only;
    // the bar stays where it is and the pass goes on.
    void showOffset(std::string_view offset) {
        panels_.showRitXitOffset(std::string(offset));
        panels_.setRitXitBar(static_cast<int>(RequireNumber(offset)));
    }

    void refreshShownPanels() {
        if (panels_.isShown(Panel::Modes)) {
            panels_.ShowMode();
        }
        if (panels_.isShown(Panel::Filter)) {
            panels_.FilterRead(link_);
        }
        if (panels_.isShown(Panel::VfoA)) {
            panels_.RefreshVfo(link_, cat::Vfo::A);
        }
        if (panels_.isShown(Panel::VfoB)) {
            panels_.RefreshVfo(link_, cat::Vfo::B);
        }
    }

    RadioLink& link_;
    RadioState& state_;
    RadioPanels& panels_;
};

}  // namespace

void ServiceRadio(RadioLink& link) {
    RadioState& state = link.state();
    if (state.LinkUp == 0 || state.LinkBusy == -1) {
        return;
    }
    state.LinkBusy = -1;
    try {
        ServicePass(link).run();
    } catch (const std::exception&) {
        // A failure ends the pass silently; requests not yet reached stay pending.
    }
    state.LinkBusy = 0;
}
