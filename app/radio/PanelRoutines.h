// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatFormat.h"
#include "LinkEvents.h"
#include "RadioState.h"

#include <cstdint>
#include <optional>

class RadioLink;

// The panels' exchanges with the radio, run on the link's thread by the service pass while it holds
// the link (OffsetVfo holds it itself). They take what to send from the pending requests, which carry
// the panels' settings as values, and report what they read through the link's events.

// Sends the mode and makes it ModeCode.
void SendMode(RadioLink& link, cat::Mode mode);
// Sends the filter window's setting: both filter codes, the API switch when it differs from the radio's,
// and the slope tune.
void FilterSend(RadioLink& link, const FilterSetting& setting);
// Reads the filter codes, the API state and the slope tune. No filter answer ends it silently; no API
// answer is a communication error that hides the filter window.
void FilterRead(RadioLink& link);
// Sends a pending transmit-meter choice, then reads the transmit meter.
void MeterRead(RadioLink& link);
void SMeterRead(RadioLink& link);
// Reads the VFO for its window, unless the window is hidden or the operator types in its box.
void RefreshVfo(RadioLink& link, cat::Vfo vfo);
// Shifts a VFO by `offset` Hz outside the service pass: reads the VFO and sends the sum when it lies in
// the tuning range, and reports the shift; nothing when the VFO could not be read. Retunes only from a
// well-formed answer; a failure changes nothing.
std::optional<reading::VfoShifted> OffsetVfo(RadioLink& link, cat::Vfo vfo, std::int16_t offset);
