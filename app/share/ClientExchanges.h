// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatReplies.h"
#include "radio/RadioState.h"

#include <functional>
#include <optional>

class RadioLink;

// A client's requests on the link's thread: its reads as exchanges under the held link, its changes as
// the same requests the panels raise, served by a service pass.

// What a client's answer still needs from the radio.
struct ClientNeeds {
    bool status = false;
    bool vfoA = false;
    bool vfoB = false;
    bool sMeter = false;

    bool any() const { return status || vfoA || vfoB || sMeter; }
};

// What the radio answered, and when; an answer that did not come is missing.
struct ClientReadings {
    bool linked = true;  // false: the radio is not linked or not answering, nothing was asked
    double at = 0;       // the program's clock once the exchanges were done
    std::optional<cat::StatusFields> status;
    std::optional<Frequency> vfoA;
    std::optional<Frequency> vfoB;
    std::optional<int> sMeter;
};

// Holds the link and makes the exchanges asked for, in this order: status, VFO A, VFO B, S-meter, up to
// the first that goes unanswered. Nothing is asked while the radio is not linked or not answering.
ClientReadings ReadForClient(RadioLink& link, const ClientNeeds& needs);

// Sets a client's request into the radio state and serves it at once with a service pass, in the
// pass's order. False, with nothing set, when the radio is not linked or not answering; false too when
// the line failed.
bool ServeClientChange(RadioLink& link, const std::function<void(RadioState&)>& change);
