/*
 * Plays the program's panels for tests without windows: each call is recorded as text, and values
 * are kept as the controls would show them. Setters for ranged controls answer false and keep the
 * old value when one is out of range, as a real control would refuse it. Calls that would exchange
 * data with the radio run a hook, if the test has set one, with the link they were given.
 */
#include "RecordingPanels.h"

namespace {

const char* panelName(RadioPanels::Panel panel) {
    switch (panel) {
        case RadioPanels::Panel::Modes:
            return "Modes";
        case RadioPanels::Panel::Filter:
            return "Filter";
        case RadioPanels::Panel::VfoA:
            return "VfoA";
        case RadioPanels::Panel::VfoB:
            return "VfoB";
    }
    return "";
}

// Stores the value as a control within its range would; false for a value the control refuses.
bool setWithin(int value, int lowest, int highest, int& control) {
    // Both ends belong to the range: with 0 to 99, 99 is stored, while 100 is refused and the
    // control keeps what it had.
    if (value < lowest || value > highest) {
        return false;
    }
    control = value;
    return true;
}

template <typename Hook, typename... Args>
void runHook(const Hook& hook, Args&&... args) {
    // Calling an empty std::function throws, so a test sets only the hooks it needs.
    if (hook) {
        hook(std::forward<Args>(args)...);
    }
}

}  // namespace

void RecordingPanels::setRadioMenuEnabled(bool enabled) {
    radioMenuEnabled = enabled;
    record(std::string("setRadioMenuEnabled ") + (enabled ? "1" : "0"));
}

bool RecordingPanels::isShown(Panel panel) {
    // The question itself is recorded, so asking about a panel also shows up in the sequence a
    // test compares.
    record(std::string("isShown ") + panelName(panel));
    return shown.count(panel) > 0;
}

void RecordingPanels::selectReceiveSource(int source) {
    receiveSource = source;
    record("selectReceiveSource " + std::to_string(source));
}

void RecordingPanels::selectTransmitSource(int source) {
    transmitSource = source;
    record("selectTransmitSource " + std::to_string(source));
}

void RecordingPanels::showMemoryChannel(const std::string& caption) {
    memoryCaption = caption;
    record("showMemoryChannel " + caption);
}

bool RecordingPanels::setChannelBar(int value) {
    // Recorded before the range is checked, so a refused value still appears among the calls; the
    // same holds for the other ranged setters.
    record("setChannelBar " + std::to_string(value));
    return setWithin(value, 0, 99, channel);
}

bool RecordingPanels::setXit(int value) {
    record("setXit " + std::to_string(value));
    return setWithin(value, 0, 1, xit);
}

bool RecordingPanels::setRit(int value) {
    record("setRit " + std::to_string(value));
    return setWithin(value, 0, 1, rit);
}

void RecordingPanels::showRitXitOffset(const std::string& caption) {
    offsetCaption = caption;
    record("showRitXitOffset " + caption);
}

bool RecordingPanels::setRitXitBar(int hz) {
    record("setRitXitBar " + std::to_string(hz));
    // The offset is in hertz and runs equally far both ways, so -2540 is accepted and -2541
    // refused.
    return setWithin(hz, -2540, 2540, offsetBar);
}

bool RecordingPanels::setSlopeBar(Slope slope, int value) {
    record(std::string(slope == Slope::Low ? "setSlopeBar Low " : "setSlopeBar High ") +
           std::to_string(value));
    // The conditional yields the chosen member itself, not a copy, so setWithin writes to the
    // right bar.
    return setWithin(value, 0, 20, slope == Slope::Low ? slopeLow : slopeHigh);
}

void RecordingPanels::ShowMode() {
    record("ShowMode");
}

void RecordingPanels::SendMode(RadioLink& link) {
    record("SendMode");
    // The hook runs after the call is recorded, so whatever it triggers is listed behind it.
    runHook(onSendMode, link);
}

void RecordingPanels::FilterSend(RadioLink& link) {
    record("FilterSend");
    runHook(onFilterSend, link);
}

void RecordingPanels::FilterRead(RadioLink& link) {
    record("FilterRead");
    runHook(onFilterRead, link);
}

void RecordingPanels::RefreshVfo(RadioLink& link, cat::Vfo vfo) {
    record(vfo == cat::Vfo::A ? "RefreshVfo A" : "RefreshVfo B");
    // The one hook serves both VFOs and is told which is meant.
    runHook(onRefreshVfo, link, vfo);
}

void RecordingPanels::MeterRead(RadioLink& link) {
    record("MeterRead");
    runHook(onMeterRead, link);
}

void RecordingPanels::SMeterRead(RadioLink& link) {
    record("SMeterRead");
    runHook(onSMeterRead, link);
}
