// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommParams.h"

#include <cstdint>
#include <string>

using Frequency = std::int64_t;  // Hz, at most 11 digits

// The tuning range of the panels, 100 kHz to 30 MHz.
inline constexpr Frequency kLowestFrequency = 100000;
inline constexpr Frequency kHighestFrequency = 30000000;

// The radio-link record: link flags, the serial parameters, the radio's last reported state and every
// request that the panels raise and the service pass consumes. A request is 0 when nothing is pending.
// It belongs to the link's thread: windows change it only through posted requests that carry values.
struct RadioState {
    // Link state.
    std::int16_t LinkUp = 0;             // 1 once the supported radio was identified
    std::int16_t LinkBusy = 0;           // -1 while one exchange sequence owns the link
    std::int16_t ErrorCount = 0;         // communication failures since the last connection
    std::int16_t LastConnectFailed = 0;  // -1 when the last connection ended in an error
    CommParams Comm;
    double DelayFactor = 0.0;         // empty-loop iterations per millisecond
    std::int32_t LastStatusTime = 0;  // whole second of the last status poll, on the program's clock
    std::string StatusReply;

    // Mode.
    std::int16_t ModeCode = 0;
    std::int16_t ModeRequest = 0;  // the mode code to send

    // Meters, read only while the meter window is open.
    bool MeterOpen = false;
    std::int16_t MeterSelectRequest = 0;  // 1: send MeterSelection before the next read
    std::int16_t MeterSelection = 0;      // 0 none, 1 SWR, 2 COMP, 3 ALC
    std::int16_t MeterReadRequest = 0;

    // Filters, API and slope tune. A send request carries the whole setting of the window.
    bool FilterShown = false;
    std::int16_t FilterSendRequest = 0;
    std::int16_t FilterReadRequest = 0;
    std::int16_t MxState = 0;
    std::int16_t FilterCode883 = 0;
    std::int16_t FilterCode455 = 0;
    std::int16_t ApiSetting = 0;  // the API switch to send, 0 off, 1 on
    std::int16_t SlopeLowSetting = 0;
    std::int16_t SlopeHighSetting = 0;
    std::int16_t SlopeLow = 0;  // last sent or read
    std::int16_t SlopeHigh = 0;

    // VFOs. A VFO is read only while its window is shown and nobody types in its box.
    bool VfoAShown = false;
    bool VfoBShown = false;
    Frequency FreqA = 0;  // as last read
    Frequency FreqB = 0;
    std::int16_t TypingA = 0;
    std::int16_t TypingB = 0;
    Frequency SetFreqA = 0;
    Frequency SetFreqB = 0;
    std::int16_t SetFreqARequest = 0;
    std::int16_t SetFreqBRequest = 0;
    std::int16_t RefreshARequest = 0;
    std::int16_t RefreshBRequest = 0;

    // RIT/XIT.
    std::int16_t RitRequest = 0;  // 1 off, 2 on
    std::int16_t XitRequest = 0;
    std::int16_t RitOffsetDelta = 0;  // Hz still to step: positive steps down
    // The offset the radio has once every step sent so far is done: the last status answer's, moved by
    // the steps sent since. A wanted offset is stepped from here.
    int SentOffset = 0;

    // Receive and transmit source, memory channel.
    std::int16_t RxVfoRequest = 0;  // 1 VFO A, 2 VFO B, 3 memory
    std::int16_t TxVfoRequest = 0;
    std::int16_t ChannelRequest = 0;    // -1: select RequestedChannel
    std::int16_t RequestedChannel = 0;  // the RX/TX window's channel bar as the operator left it
};
