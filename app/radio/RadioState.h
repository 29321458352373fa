#pragma once

#include "CommParams.h"

#include <cstdint>
#include <string>

using Frequency = std::int64_t;  // Hz, at most 11 digits

// The radio-link record: link flags, the serial parameters, the radio's last reported state and every
// request that the panels raise and the service pass consumes. A request is 0 when nothing is pending.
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
    std::int16_t ModeRequest = 0;

    // Meters.
    std::int16_t MeterSelectRequest = 0;
    std::int16_t MeterReadRequest = 0;

    // Filters, API and slope tune.
    std::int16_t FilterSendRequest = 0;
    std::int16_t FilterReadRequest = 0;
    std::int16_t MxState = 0;
    std::int16_t FilterCode883 = 0;
    std::int16_t FilterCode455 = 0;
    std::int16_t SlopeLow = 0;
    std::int16_t SlopeHigh = 0;

    // VFOs.
    Frequency FreqA = 0;
    Frequency FreqB = 0;
    Frequency CentreA = 0;
    Frequency CentreB = 0;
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

    // Receive and transmit source, memory channel.
    std::int16_t RxVfoRequest = 0;  // 1 VFO A, 2 VFO B, 3 memory
    std::int16_t TxVfoRequest = 0;
    std::int16_t ChannelRequest = 0;  // -1: select the channel of the RX/TX window's bar
};
