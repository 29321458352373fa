#pragma once

#include "ProgramRig.h"
#include "SimSupport.h"
#include "panels/PanelHub.h"

#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// The whole program with the real panels on the simulated radio, connected unless asked not to, with
// service passes on demand: with the status poll due or not.
class PanelRig {
public:
    enum class Link { Connected, Down };

    explicit PanelRig(Link link = Link::Connected);

    Program& program() { return *rig.program; }
    RadioState& radio() { return rig.program->radio; }
    radiosim::RadioSim& sim() { return rig.sim; }

    template <typename W>
    W& open() {
        return program().windows.show<W>();
    }

    // Connects to the radio, then forgets what the connection sent and showed.
    void connect();

    // One service pass whose status poll is due, or one in which it is not.
    void poll();
    void pass();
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
