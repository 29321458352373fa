// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramRig.h"
#include "SimSupport.h"

#include <QWidget>

#include <functional>

#include <stdexcept>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// The whole program with the real panels and the link on its own thread, on the simulated radio,
// connected unless asked not to. The link serves the windows' requests with passes of its own, but
// polls the status only when asked: passes on demand, with the status poll due or not. Each returns
// once it has run and what it reported has reached the windows.
class PanelRig {
public:
    enum class Link { Connected, Down };

    explicit PanelRig(Link link = Link::Connected);

    Program& program() { return *rig.program; }
    // A copy of the link's state, taken on its thread.
    RadioState radio() { return rig.radio(); }
    radiosim::RadioSim& sim() { return rig.sim; }

    // The window shown, with what its load asked of the link done.
    template <typename W>
    W& open(const QString& name = QString::fromLatin1(W::kName)) {
        W& window = program().windows.show<W>(name);
        rig.drain();
        return window;
    }

    // Connects to the radio, then forgets what the connection sent and showed.
    void connect();
    // Runs `action` while the link is busy with something else, so that what it asks for is merged and
    // served by one pass after.
    void whileLinkBusy(const std::function<void()>& action);

    // One service pass whose status poll is due, or one in which it is not.
    void poll();
    void pass();
    // A status poll during which the operator acts: `action` runs on the interface thread once the
    // radio has the status query, before anything the poll reports has reached the windows.
    void pollWhile(const std::function<void()>& action);
    // Polls and passes until a round changes nothing on the radio, then clears the log.
    void settle();

    Strings sent() { return rig.sent(); }
    QStringList messages() const { return rig.dialogs->messages(); }
    // What was sent that sets something on the radio: every command but the queries.
    Strings changes();
    void clearLog() { rig.clearLog(); }

    ProgramRig rig;
};

// The named control of a window; a missing one fails the test.
template <typename Control>
Control& control(const QWidget& window, const char* name) {
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) {
        throw std::logic_error(std::string("no control ") + name + " in " +
                               window.objectName().toStdString());
    }
    return *found;
}

// The status answer of the simulated radio as it stands, with character `position` (from 1) replaced.
std::string StatusWith(const radiosim::RadioSim& sim, int position, char replacement);

// How often `command` occurs in `sent`.
long Count(const Strings& sent, const std::string& command);
