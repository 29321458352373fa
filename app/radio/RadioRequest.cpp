// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioRequest.h"
#include "Overloaded.h"

#include <cstddef>
#include <ostream>
#include <type_traits>

namespace {

using namespace request;

// Turns requests into words and folds those the service pass handles into the link's RadioState.
// Describe and Merge both visit the variant. Describe has a lambda for each alternative, so a new
// one does not compile until it is given words, while Merge ends in a generic lambda that takes
// whatever is left. ServedByPass keeps its own list of the kinds Merge does not store, so the two
// must be changed together. Merge sends nothing itself: it leaves values in the pending requests
// and the panel flags for a later pass.
std::string Name(cat::Vfo vfo) {
    return vfo == cat::Vfo::A ? "A" : "B";
}

std::string Name(cat::Source source) {
    switch (source) {
        case cat::Source::VfoA:
            return "VfoA";
        case cat::Source::VfoB:
            return "VfoB";
        case cat::Source::Memory:
            return "Memory";
    }
    // Reached only by a value that is none of the enumerators; with no default case, a compiler
    // can warn when a new source is left out.
    return {};
}

std::string Name(cat::Meter meter) {
    // Indexed by the meter's digit, so the order must follow cat::Meter: Comp has digit 2 and
    // picks the third name.
    constexpr const char* kNames[] = {"None", "Swr", "Comp", "Alc"};
    return kNames[cat::Digit(meter)];
}

std::string Name(Panel panel) {
    // Same order as Panel, whose value is the index.
    constexpr const char* kNames[] = {"Meter", "Filter", "VfoA", "VfoB"};
    return kNames[static_cast<int>(panel)];
}

std::string Name(bool on) {
    return on ? "on" : "off";
}

// The two filter codes come first, the 883 one leading: codes 7 and 9, API on and slopes 3 and 12
// read "7 9 API on slope 3 12".
std::string Text(const FilterSetting& s) {
    return std::to_string(s.code883) + " " + std::to_string(s.code455) + " API " + Name(s.api) + " slope " +
           std::to_string(s.slopeLow) + " " + std::to_string(s.slopeHigh);
}

std::string Text(const cat::MemoryData& d) {
    // The flags add a word only when set, while the tone number is printed even with the tone off.
    return std::to_string(d.channel) + " " + std::to_string(d.frequency) + " " +
           std::string(cat::ModeName(d.mode)) + (d.locked ? " locked" : "") + (d.toneOn ? " tone" : "") +
           " " + std::to_string(d.toneNumber);
}

}  // namespace

std::string Describe(const RadioRequest& r) {
    // std::visit needs one return type from all the lambdas, so those with only a literal wrap it
    // in std::string.
    return std::visit(
        Overloaded{
            [](const SetFrequency& q) { return "SetFrequency " + Name(q.vfo) + " " + std::to_string(q.hz); },
            [](const ReadVfo& q) { return "ReadVfo " + Name(q.vfo); },
            [](const SetMode& q) { return "SetMode " + std::string(cat::ModeName(q.mode)); },
            [](const SendFilters& q) { return "SendFilters " + Text(q.setting); },
            [](const ReadFilters&) { return std::string("ReadFilters"); },
            [](const SetRit& q) { return "SetRit " + Name(q.on); },
            [](const SetXit& q) { return "SetXit " + Name(q.on); },
            [](const SetOffset& q) { return "SetOffset " + std::to_string(q.hz); },
            [](const SelectReceive& q) { return "SelectReceive " + Name(q.source); },
            [](const SelectTransmit& q) { return "SelectTransmit " + Name(q.source); },
            [](const SelectChannel& q) { return "SelectChannel " + std::to_string(q.channel); },
            [](const SelectMeter& q) { return "SelectMeter " + Name(q.meter); },
            [](const ReadMeters&) { return std::string("ReadMeters"); },
            [](const PanelShown& q) {
                // Only a remote viewer is named, since the window is the default: "PanelShown
                // Meter on remote".
                return "PanelShown " + Name(q.panel) + " " + Name(q.shown) +
                       (q.viewer == Viewer::Remote ? " remote" : "");
            },
            [](const VfoTyping& q) { return "VfoTyping " + Name(q.vfo) + " " + Name(q.typing); },
            [](const ShiftVfo& q) { return "ShiftVfo " + Name(q.vfo) + " " + std::to_string(q.offset); },
            [](const ReadMemory& q) {
                // The half comes before the channel: the transmit half of channel 12 reads
                // "ReadMemory 1 12".
                return "ReadMemory " + std::to_string(cat::Digit(q.half)) + " " + std::to_string(q.channel);
            },
            [](const WriteMemory& q) {
                // Both halves read as "RXTX"; with neither chosen, two spaces remain before the
                // data.
                return "WriteMemory " + std::string(q.receiveHalf ? "RX" : "") +
                       (q.transmitHalf ? "TX" : "") + " " + Text(q.data);
            },
            [](const ListMemories&) { return std::string("ListMemories"); },
            [](const StopMemoryList&) { return std::string("StopMemoryList"); },
            [](const ReadNow& q) {
                return std::string("ReadNow") + (q.status ? " status" : "") + (q.vfoA ? " A" : "") +
                       (q.vfoB ? " B" : "") + (q.sMeter ? " S-meter" : "");
            },
        },
        r);
}

// RadioRequest is an alias of std::variant, but its template arguments lie in request, and that
// brings this namespace into the lookup.
std::ostream& request::operator<<(std::ostream& out, const RadioRequest& r) {
    return out << Describe(r);
}

// Written as exclusions: a new alternative counts as served by the pass until it is listed here.
bool ServedByPass(const RadioRequest& r) {
    return !std::holds_alternative<ShiftVfo>(r) && !std::holds_alternative<ReadMemory>(r) &&
           !std::holds_alternative<WriteMemory>(r) && !std::holds_alternative<ListMemories>(r) &&
           !std::holds_alternative<StopMemoryList>(r) && !std::holds_alternative<ReadNow>(r);
}

// Each kind has its own slot, so the order between kinds is not kept; the pass serves them in its
// own order. Two SetFrequency requests for VFO A before a pass leave only the second, while one
// for VFO B stays beside them.
bool Merge(RadioState& state, const RadioRequest& r) {
    PendingRequests& p = state.pending;
    const auto vfoA = [](cat::Vfo vfo) { return vfo == cat::Vfo::A; };
    return std::visit(Overloaded{
                          [&](const SetFrequency& q) {
                              (vfoA(q.vfo) ? p.SetFreqARequest : p.SetFreqBRequest) = q.hz;
                              return true;
                          },
                          [&](const ReadVfo& q) {
                              (vfoA(q.vfo) ? p.RefreshARequest : p.RefreshBRequest) = true;
                              // May stand beside a pending frequency: the pass sends the frequency
                              // first, so the refresh follows it whichever was posted first.
                              return true;
                          },
                          [&](const SetMode& q) {
                              p.ModeRequest = q.mode;
                              return true;
                          },
                          [&](const SendFilters& q) {
                              // The read back needs no flag here, because the pass sets
                              // FilterReadRequest after it sends the setting.
                              p.FilterSendRequest = q.setting;
                              return true;
                          },
                          [&](const ReadFilters&) {
                              p.FilterReadRequest = true;
                              return true;
                          },
                          [&](const SetRit& q) {
                              p.RitRequest = q.on;
                              return true;
                          },
                          [&](const SetXit& q) {
                              p.XitRequest = q.on;
                              return true;
                          },
                          // Stepped from the offset the radio will have once the steps already sent are done,
                          // so quick moves add up to where the last one left it.
                          [&](const SetOffset& q) {
                              // Assigned, not added, because SentOffset moves only when steps are
                              // sent. With SentOffset 100, a wish for 40 leaves 60, three steps of
                              // 20 Hz down; a wish for 0 before the pass replaces that with 100,
                              // five steps, not eight. A wish equal to SentOffset leaves 0 and so
                              // cancels a waiting move.
                              p.RitOffsetDelta = state.SentOffset - q.hz;
                              return true;
                          },
                          [&](const SelectReceive& q) {
                              p.RxVfoRequest = q.source;
                              // Overwrites a transmit source still waiting, so to transmit on
                              // another source SelectTransmit must be posted after SelectReceive.
                              p.TxVfoRequest = q.source;
                              return true;
                          },
                          [&](const SelectTransmit& q) {
                              p.TxVfoRequest = q.source;
                              return true;
                          },
                          [&](const SelectChannel& q) {
                              p.ChannelRequest = q.channel;
                              return true;
                          },
                          [&](const SelectMeter& q) {
                              p.MeterSelectRequest = q.meter;
                              return false;  // sent with the next read
                          },
                          [&](const ReadMeters&) {
                              // Recorded even while the meters are closed; the pass leaves it
                              // pending until MeterOpen is true.
                              p.MeterReadRequest = true;
                              return true;
                          },
                          [&](const PanelShown& q) {
                              // The enumerators' values are the indexes, so a new Panel or Viewer
                              // also needs a larger PanelViewers.
                              auto& viewers = state.PanelViewers[static_cast<std::size_t>(q.panel)];
                              viewers[static_cast<std::size_t>(q.viewer)] = q.shown;
                              // Worked out from both viewers after the update: if the window
                              // closes while a remote client still shows the panel, it stays
                              // shown.
                              const bool shown = viewers[0] || viewers[1];
                              switch (q.panel) {
                                  case Panel::Meter:
                                      state.MeterOpen = shown;
                                      // Hiding the meters drops a waiting read, which would
                                      // otherwise stay pending and run when they next open.
                                      // Showing them keeps a waiting read but does not create one.
                                      p.MeterReadRequest = p.MeterReadRequest && shown;
                                      break;
                                  case Panel::Filter:
                                      state.FilterShown = shown;
                                      break;
                                  case Panel::VfoA:
                                      state.VfoAShown = shown;
                                      break;
                                  case Panel::VfoB:
                                      state.VfoBShown = shown;
                                      break;
                              }
                              // The flags only steer what later passes read, so there is nothing
                              // to send now.
                              return false;
                          },
                          [&](const VfoTyping& q) {
                              (vfoA(q.vfo) ? state.TypingA : state.TypingB) = q.typing;
                              return false;
                          },
                          [](const auto&) { return false; },
                      },
                      r);
}
