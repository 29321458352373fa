#pragma once

class RadioLink;

// Identifies the radio on the open port: LinkUp becomes 1 only for the supported model. An answer whose
// model number is not a number is a LinkFailure, which the connection reports.
void DetectRadio(RadioLink& link);

// One service pass, run on every tick of the poll timer: when the link is up and free, performs the
// panels' pending requests in a fixed order, then about once a second polls the radio's status into the
// panels. Any failure ends the pass silently with the link free again.
void ServiceRadio(RadioLink& link);

// Whether the status poll is due: the clock has passed the last poll's whole second plus one second.
bool StatusPollDue(double now, int lastStatusTime);
