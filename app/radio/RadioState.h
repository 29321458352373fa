// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommParams.h"
#include "RadioVocabulary.h"

#include <array>
#include <cstdint>
#include <optional>

// The filter window's whole setting, as FilterSend sends it.
struct FilterSetting {
    int code883 = 0;
    int code455 = 0;
    bool api = false;
    int slopeLow = 0;
    int slopeHigh = 0;

    bool operator==(const FilterSetting&) const = default;
};

// The requests waiting for the next service pass, each field named after its request flag. A field that
// holds nothing (or false, or 0 for the offset) has no request pending; the pass clears each one it
// serves.
struct PendingRequests {
    bool MeterReadRequest = false;
    std::optional<cat::Meter> MeterSelectRequest;  // sent before the next meter read
    std::optional<FilterSetting> FilterSendRequest;
    bool FilterReadRequest = false;
    std::optional<Frequency> SetFreqARequest;
    bool RefreshARequest = false;
    std::optional<Frequency> SetFreqBRequest;
    bool RefreshBRequest = false;
    std::optional<cat::Mode> ModeRequest;
    std::optional<bool> RitRequest;  // switch RIT on or off
    std::optional<bool> XitRequest;
    int RitOffsetDelta = 0;  // Hz still to step: positive steps down
    std::optional<cat::Source> RxVfoRequest;
    std::optional<cat::Source> TxVfoRequest;
    std::optional<int> ChannelRequest;  // the memory channel to select

    bool operator==(const PendingRequests&) const = default;
};

// The radio-link record: link flags, the serial parameters, the radio's last reported state, what the
// panels' windows show, and the pending requests. It belongs to the link's thread: windows and clients
// change it only through the requests they post.
struct RadioState {
    // Link state.
    std::int16_t LinkUp = 0;             // 1 once the supported radio was identified
    std::int16_t LinkBusy = 0;           // -1 while one exchange sequence owns the link
    std::int16_t ErrorCount = 0;         // communication failures since the last connection
    std::int16_t LastConnectFailed = 0;  // -1 when the last connection ended in an error
    CommParams Comm;
    double DelayFactor = 0.0;         // empty-loop iterations per millisecond
    std::int32_t LastStatusTime = 0;  // whole second of the last status poll, on the program's clock

    // The radio as last read or sent.
    std::optional<cat::Mode> ModeCode;
    bool MxState = false;  // the API switch
    int FilterCode883 = 0;
    int FilterCode455 = 0;
    int SlopeLow = 0;
    int SlopeHigh = 0;
    Frequency FreqA = 0;
    Frequency FreqB = 0;
    // The offset the radio has once every step sent so far is done: the last status answer's, moved by
    // the steps sent since. A wanted offset is stepped from here.
    int SentOffset = 0;

    // The panels that are read: the meters while their window is open, the filters and each VFO while
    // its window is shown and, for a VFO, while nobody types in its box.
    bool MeterOpen = false;
    bool FilterShown = false;
    bool VfoAShown = false;
    bool VfoBShown = false;
    bool TypingA = false;
    bool TypingB = false;
    // Who shows each panel (by request::Panel, then request::Viewer): a panel is shown while anyone
    // shows it, so the remote clients' reads do not hide a window the operator has open.
    std::array<std::array<bool, 2>, 4> PanelViewers{};

    PendingRequests pending;
};
