// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/RadioRequest.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using namespace request;

// A request of every kind, each with its fields zero.
template <std::size_t... Kind>
std::vector<RadioRequest> OneOfEach(std::index_sequence<Kind...>) {
    return {RadioRequest(std::in_place_index<Kind>)...};
}

// Each request the pass serves lands in its pending field (or in what the pass reads), and says
// whether a pass has anything to do for it.
TEST(RadioRequestTest, EachMergesIntoItsPendingRequest) {
    struct Row {
        RadioRequest request;
        std::function<void(RadioState&)> expect;  // what the merge must have changed
        bool wantsPass;
    };
    const Row rows[] = {
        {SetFrequency{cat::Vfo::B, 7074000}, [](RadioState& s) { s.pending.SetFreqBRequest = 7074000; },
         true},
        {ReadVfo{cat::Vfo::A}, [](RadioState& s) { s.pending.RefreshARequest = true; }, true},
        {SetMode{cat::Mode::FskR}, [](RadioState& s) { s.pending.ModeRequest = cat::Mode::FskR; }, true},
        {SendFilters{{7, 9, true, 4, 16}},
         [](RadioState& s) {
             s.pending.FilterSendRequest = FilterSetting{7, 9, true, 4, 16};
         },
         true},
        {ReadFilters{}, [](RadioState& s) { s.pending.FilterReadRequest = true; }, true},
        {SetRit{false}, [](RadioState& s) { s.pending.RitRequest = false; }, true},
        {SetXit{true}, [](RadioState& s) { s.pending.XitRequest = true; }, true},
        // From the offset the steps sent so far leave (100 Hz here) to the one wanted.
        {SetOffset{-40}, [](RadioState& s) { s.pending.RitOffsetDelta = 140; }, true},
        {SelectReceive{cat::Source::Memory},
         [](RadioState& s) {
             s.pending.RxVfoRequest = cat::Source::Memory;
             s.pending.TxVfoRequest = cat::Source::Memory;
         },
         true},
        {SelectTransmit{cat::Source::VfoB}, [](RadioState& s) { s.pending.TxVfoRequest = cat::Source::VfoB; },
         true},
        {SelectChannel{7}, [](RadioState& s) { s.pending.ChannelRequest = 7; }, true},
        // The meter choice goes out with the next read, not a pass of its own.
        {SelectMeter{cat::Meter::Swr}, [](RadioState& s) { s.pending.MeterSelectRequest = cat::Meter::Swr; },
         false},
        {ReadMeters{}, [](RadioState& s) { s.pending.MeterReadRequest = true; }, true},
        {PanelShown{Panel::VfoB, true}, [](RadioState& s) { s.VfoBShown = true; }, false},
        {VfoTyping{cat::Vfo::A, true}, [](RadioState& s) { s.TypingA = true; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Describe(row.request));
        RadioState state;
        state.SentOffset = 100;
        RadioState expected = state;
        row.expect(expected);
        EXPECT_TRUE(ServedByPass(row.request));
        EXPECT_EQ(Merge(state, row.request), row.wantsPass);
        EXPECT_EQ(state.pending, expected.pending);
        EXPECT_EQ(state.VfoBShown, expected.VfoBShown);
        EXPECT_EQ(state.TypingA, expected.TypingA);
    }
}

// Requests of one kind merged before a pass come to the last one; other kinds are kept beside it.
TEST(RadioRequestTest, ALaterRequestOfTheSameKindReplacesTheEarlier) {
    RadioState state;
    Merge(state, SetFrequency{cat::Vfo::A, 14000000});
    Merge(state, SetMode{cat::Mode::Usb});
    Merge(state, SetFrequency{cat::Vfo::A, 14195000});
    Merge(state, SelectReceive{cat::Source::VfoB});
    Merge(state, SelectTransmit{cat::Source::VfoA});  // split after simplex: the transmit source wins
    PendingRequests expected;
    expected.SetFreqARequest = 14195000;
    expected.ModeRequest = cat::Mode::Usb;
    expected.RxVfoRequest = cat::Source::VfoB;
    expected.TxVfoRequest = cat::Source::VfoA;
    EXPECT_EQ(state.pending, expected);
}

// Closing the meter window drops a read its timer asked for just before.
TEST(RadioRequestTest, TheMeterWindowClosedDropsAPendingRead) {
    RadioState state;
    Merge(state, PanelShown{Panel::Meter, true});
    Merge(state, ReadMeters{});
    Merge(state, PanelShown{Panel::Meter, false});
    EXPECT_FALSE(state.MeterOpen);
    EXPECT_FALSE(state.pending.MeterReadRequest);
}

// The remote clients and the window show a panel side by side: it is read until neither shows it, in
// whichever order they let it go.
TEST(RadioRequestTest, APanelIsReadWhileTheWindowOrTheRemoteClientsShowIt) {
    for (const Viewer first : {Viewer::Window, Viewer::Remote}) {
        const Viewer second = first == Viewer::Window ? Viewer::Remote : Viewer::Window;
        RadioState state;
        Merge(state, PanelShown{Panel::VfoA, true, Viewer::Window});
        Merge(state, PanelShown{Panel::VfoA, true, Viewer::Remote});
        Merge(state, PanelShown{Panel::VfoA, false, first});
        EXPECT_TRUE(state.VfoAShown);
        Merge(state, PanelShown{Panel::VfoA, false, second});
        EXPECT_FALSE(state.VfoAShown);
        EXPECT_FALSE(state.VfoBShown);
    }
}

// The exchanges of their own leave the pending requests alone; every request has words of its own.
TEST(RadioRequestTest, ExchangesAreNotMergedAndEveryRequestIsPrintable) {
    const RadioRequest exchanges[] = {ShiftVfo{cat::Vfo::B, -1500},
                                      ReadMemory{cat::MemoryHalf::Transmit, 42},
                                      WriteMemory{{5, 30000000, cat::Mode::Usb, false, false, 8}, true, true},
                                      ListMemories{},
                                      StopMemoryList{},
                                      ReadNow{true, false, true, false}};
    for (const RadioRequest& request : exchanges) {
        RadioState state;
        EXPECT_FALSE(ServedByPass(request)) << request;
        EXPECT_FALSE(Merge(state, request)) << request;
        EXPECT_EQ(state.pending, PendingRequests{}) << request;
    }
    EXPECT_EQ(Describe(SetFrequency{cat::Vfo::A, 14195000}), "SetFrequency A 14195000");
    EXPECT_EQ(Describe(ShiftVfo{cat::Vfo::B, -1500}), "ShiftVfo B -1500");
    std::set<std::string> words;
    for (const RadioRequest& request :
         OneOfEach(std::make_index_sequence<std::variant_size_v<RadioRequest>>())) {
        const std::string described = Describe(request);
        words.insert(described.substr(0, described.find(' ')));
    }
    EXPECT_EQ(words.size(), std::variant_size_v<RadioRequest>) << "two kinds of request share a name";
}

}  // namespace
