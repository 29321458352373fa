// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientExchanges.h"

#include "platform/Clock.h"
#include "radio/CatFormat.h"
#include "radio/HeldLink.h"
#include "radio/RadioLink.h"
#include "radio/RadioService.h"

namespace {

// Whether the radio answers now, as the link's thread knows it: a request that waited behind the poll
// that found the radio silent is refused without waiting on the radio again.
bool Answering(RadioLink& link) {
    return link.state().LinkUp != 0 && link.report().state == LinkState::Linked;
}

}  // namespace

// The first answer that does not come ends the reads, and an unanswered status is the poll's own
// finding: the link is not answering.
ClientReadings ReadForClient(RadioLink& link, const ClientNeeds& needs) {
    ClientReadings readings;
    if (!Answering(link)) {
        readings.linked = false;
        return readings;
    }
    ExchangeWithRadio(link, [&](HeldLink&) {
        if (needs.status) {
            readings.status = cat::ReadStatus(link.Exchange(cat::kStatusQuery, cat::kStatusReplyLength));
            if (!readings.status) {
                link.StatusAnswered(false);
                return;
            }
        }
        for (const cat::Vfo vfo : {cat::Vfo::A, cat::Vfo::B}) {
            if (vfo == cat::Vfo::A ? needs.vfoA : needs.vfoB) {
                std::optional<Frequency>& reading = vfo == cat::Vfo::A ? readings.vfoA : readings.vfoB;
                reading = cat::ReadFrequencyReply(
                    link.Exchange(cat::FrequencyQuery(vfo), cat::kFrequencyReplyLength), vfo);
                if (!reading) {
                    return;
                }
            }
        }
        if (needs.sMeter) {
            readings.sMeter = cat::ReadSMeterReply(link.Exchange(cat::kSMeterQuery, cat::kSMeterReplyLength));
        }
    });
    readings.at = link.clock().seconds();
    return readings;
}

bool ServeClientChange(RadioLink& link, const std::function<void(RadioState&)>& change) {
    if (!Answering(link)) {
        return false;
    }
    change(link.state());
    ServiceRadio(link);
    return !link.lineLost();
}
