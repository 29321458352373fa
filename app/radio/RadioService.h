// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioRequest.h"

class RadioLink;

// One service pass, run on every tick of the poll timer: when the link is up and free, performs the
// panels' pending requests in a fixed order, then about once a second polls the radio's status, reports
// it and reads the shown panels' settings. Any failure ends the pass silently with the link free again.
void ServiceRadio(RadioLink& link);

// Whether the status poll is due: the clock has passed the last poll's whole second plus one second.
bool StatusPollDue(double now, int lastStatusTime);

// Holds the link and reads what is asked, in this order: status, VFO A, VFO B, S-meter; each answer that
// came is reported as the service pass reports it. The first that does not come ends the reads.
void ReadNow(RadioLink& link, const request::ReadNow& what);
