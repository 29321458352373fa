// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRig.h"

#include "radio/CatReplies.h"
#include "radio/RadioService.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

// Drives the link's service passes one at a time, so a test decides when the status is polled and
// can tell settings from queries in what was sent. The poll is held off by a last-status time in
// the future; a polling pass moves that time into the past, services the radio and moves it ahead
// again. Link state is touched only in functions handed to the link, while the calling thread
// drains before each pass so that earlier requests are finished first.
bool isQuery(const std::string& command) {
    // The whole text must match: "FA;" is a query, while "FA00007074000;" sets a frequency and is
    // not.
    for (const std::string& query :
         {cat::kIdQuery.text, cat::kStatusQuery.text, cat::SlopeQuery(cat::Slope::Low).text,
          cat::SlopeQuery(cat::Slope::High).text, cat::kFilterQuery.text, cat::kApiQuery.text,
          cat::kMeterQuery.text, cat::kSMeterQuery.text, cat::FrequencyQuery(cat::Vfo::A).text,
          cat::FrequencyQuery(cat::Vfo::B).text}) {
        if (command == query) {
            return true;
        }
    }
    return false;
}

}  // namespace

PanelRig::PanelRig(Link link) {
    if (link == Link::Connected) {
        connect();
    }
}

namespace {

// The status poll an hour away, so the passes that the windows' requests start never poll it.
void PutPollAway(RadioLink& link) {
    link.state().LastStatusTime = link.WholeSecondNow() + 3600;
}

}  // namespace

void PanelRig::connect() {
    rig.connect();
    // The poll is put away before polling starts, or a first pass could read the status unasked.
    rig.onLink(PutPollAway);
    program().link.startPolling();
    clearLog();
    rig.dialogs->shown.clear();
}

void PanelRig::whileLinkBusy(const std::function<void()>& action) {
    // The posted function holds these locals by reference, so it must have finished before this
    // method returns.
    std::mutex mutex;
    std::condition_variable released;
    bool busy = false;
    bool release = false;
    program().link.post([&](RadioLink&) {
        std::unique_lock lock(mutex);
        busy = true;
        released.notify_all();
        released.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock lock(mutex);
        // The action waits until the link is held; otherwise its first request could be served on
        // its own. Waiting releases the mutex, which lets the link set the flag.
        released.wait(lock, [&] { return busy; });
    }
    action();
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    rig.drain();
}

// A pass is run with what the windows asked for in reply to the previous one already applied.
void PanelRig::poll() {
    rig.drain();
    rig.onLink([](RadioLink& link) {
        link.state().LastStatusTime = link.WholeSecondNow() - 10;
        ServiceRadio(link);
        PutPollAway(link);
    });
}

void PanelRig::pollWhile(const std::function<void()>& action) {
    rig.drain();
    // The search starts at this position, so a status query sent earlier is not taken for this
    // poll's.
    const std::size_t before = sim().commands().size();
    // Posting does not wait for the pass, which leaves this thread free to run the action during
    // it.
    program().link.post([](RadioLink& link) {
        link.state().LastStatusTime = link.WholeSecondNow() - 10;
        ServiceRadio(link);
        PutPollAway(link);
    });
    auto asked = [&] {
        const Strings commands = sim().commands();
        return std::find(commands.begin() + static_cast<long>(before), commands.end(),
                         cat::kStatusQuery.text) != commands.end();
    };
    // The wait ends after 200 rounds at most, and the action then runs even if no query was seen.
    for (int wait = 0; wait < 200 && !asked(); ++wait) {
        sim().waitForCommands(sim().commands().size() + 1, 0.1);
    }
    action();
    rig.drain();
}

void PanelRig::pass() {
    rig.drain();
    rig.onLink([](RadioLink& link) {
        // Here the poll is put away before servicing, the reverse of a polling pass.
        PutPollAway(link);
        ServiceRadio(link);
    });
}

void PanelRig::settle() {
    for (int round = 0; round < 8; ++round) {
        // Each round starts with an empty log, so a setting sent in round one does not keep round
        // two from ending the loop.
        clearLog();
        poll();
        pass();
        if (changes().empty()) {
            break;
        }
    }
    clearLog();
}

Strings PanelRig::changes() {
    Strings all = sent();
    all.erase(std::remove_if(all.begin(), all.end(), isQuery), all.end());
    return all;
}

std::string StatusWith(const radiosim::RadioSim& sim, int position, char replacement) {
    radiosim::RadioModel radio = sim.state();
    // The answer is built from a copy of the state, so the simulated radio itself keeps its
    // status.
    std::string status = radiosim::Answer(radio, cat::kStatusQuery.text);
    // Position 1 is index 0; a position of 0 or past the end makes at() throw.
    status.at(position - 1) = replacement;
    return status;
}

long Count(const Strings& sent, const std::string& command) {
    return std::count(sent.begin(), sent.end(), command);
}
