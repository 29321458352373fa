// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientExchanges.h"

#include "platform/Clock.h"
#include "radio/CatFormat.h"
#include "radio/HeldLink.h"
#include "radio/RadioLink.h"
#include "radio/RadioService.h"

ClientReadings ReadForClient(RadioLink& link, const ClientNeeds& needs) {
    ClientReadings readings;
    if (link.state().LinkUp == 0) {
        readings.linked = false;
        return readings;
    }
    ExchangeWithRadio(link, [&](HeldLink&) {
        if (needs.status) {
            readings.status = link.Ask(cat::kStatusQuery);
        }
        for (const cat::Vfo vfo : {cat::Vfo::A, cat::Vfo::B}) {
            if (vfo == cat::Vfo::A ? needs.vfoA : needs.vfoB) {
                (vfo == cat::Vfo::A ? readings.vfoA : readings.vfoB) = link.Ask(cat::FrequencyQuery(vfo));
            }
        }
        if (needs.sMeter) {
            readings.sMeter = link.Ask(cat::kSMeterQuery);
        }
    });
    readings.at = link.clock().seconds();
    return readings;
}

bool ServeClientChange(RadioLink& link, const std::function<void(RadioState&)>& change) {
    if (link.state().LinkUp == 0) {
        return false;
    }
    change(link.state());
    ServiceRadio(link);
    return !link.lineLost();
}
