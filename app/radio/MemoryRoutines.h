// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatFormat.h"
#include "LinkEvents.h"
#include "RadioRequest.h"

#include <functional>

class RadioLink;

// The memory editor's and the memory list's exchanges with the radio. Each holds the link for its
// whole exchange, outside the service pass, and ends silently on a failure inside (a failed line is
// reported once). What was read goes out through the link's events.

// Reads one half of a channel. An answer that is not its memory record is a communication error.
void ReadMemoryChannel(RadioLink& link, cat::MemoryHalf half, int channel);
// Writes the chosen halves of a channel; the radio's answers are thrown away.
void WriteMemoryChannel(RadioLink& link, const request::WriteMemory& write);
// Reads the receive half of every channel, 0 to 99, each as it comes. It ends at the first channel
// whose answer is not its receive-half record (a communication error), or after the channel in hand
// once `stopped` says so.
void ReadMemoryList(RadioLink& link, const std::function<bool()>& stopped);
