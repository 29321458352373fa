#pragma once

#include "ModemLineRecorder.h"
#include "Program.h"
#include "RadioSim.h"
#include "ScriptedDialogs.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

// The whole program as StartUp builds it, for tests of its windows: a real serial port on a
// pseudo-terminal served by the simulated radio (its modem lines recorded), scripted dialogs, the real
// PulseAudio sound input, the real window registry, and the panels the factory makes. It works in a
// temporary folder whose TAVIK.CFG names the radio's pty, so the configuration never touches the
// developer's files.
class ProgramRig {
public:
    explicit ProgramRig(const Program::PanelsFactory& makePanels, radiosim::Options options = {});
    ~ProgramRig();

    // StartUp as the program runs it; the scripted dialogs answer its boxes.
    void startUp();
    // Runs the event loop for `ms` milliseconds, so timers fire.
    static void runEvents(int ms);
    // The commands the radio has received since the log was cleared, once it has taken in everything
    // the program wrote.
    std::vector<std::string> sent();
    void clearLog();
    // Runs one service pass at once.
    void servicePass();

    QString path(const QString& name) const { return folder_.filePath(name); }

    radiosim::RadioSim sim;
    ScriptedDialogs* dialogs = nullptr;
    ModemLineRecorder* port = nullptr;
    std::unique_ptr<Program> program;
    bool ended = false;  // set when the program asked to end its run

private:
    QTemporaryDir folder_;
    QString previousFolder_;
    std::size_t writtenBeforeLog_ = 0;
};
