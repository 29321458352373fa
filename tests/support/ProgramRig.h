// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModemLineRecorder.h"
#include "Program.h"
#include "RadioSim.h"
#include "ScriptedDialogs.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The whole program as StartUp builds it, for tests of its windows: the link on its own thread with a
// real serial port on a pseudo-terminal served by the simulated radio (its modem lines recorded),
// scripted dialogs, the real PulseAudio sound input, the real window registry and panels. It works in a
// temporary folder whose TAVIK.CFG names the radio's pty, so the configuration never touches the
// developer's files.
class ProgramRig {
public:
    // The sound input is the real one on the private server unless `soundInput` is given. With a
    // `traceFile` the port is traced as the program's --trace does (its box, if any, is scripted).
    explicit ProgramRig(radiosim::Options options = {}, std::unique_ptr<WaveIn> soundInput = nullptr,
                        const QString& traceFile = {});
    ~ProgramRig();

    // StartUp as the program runs it, until its last step; the scripted dialogs answer its boxes.
    void startUp();
    // Ends the program as File > Exit does and builds a new one in the same folder, on the same radio,
    // with the real sound input; it is started with startUp() as before. `meanwhile` runs between the two,
    // as an operator's change to the folder while Tavik is not running.
    void restart(const std::function<void()>& meanwhile = {});
    // Connects with the program's parameters and waits until the connection has ended.
    void connect();
    // Runs `job` on the link's thread and returns once it has run and everything it reported has reached
    // the windows. The interface thread runs its events meanwhile, so the link's boxes are answered.
    void onLink(const LinkThread::Job& job);
    // Waits, running events, until everything posted to the link so far has run, with the pass the
    // requests among it want, and been reported.
    void drain();
    // A copy of the link's state, taken on its thread.
    RadioState radio();
    // Runs events until `done` holds, or fails the test after a generous `seconds`.
    static bool waitFor(const std::function<bool()>& done, double seconds = 20);
    // Runs the event loop for `ms` milliseconds, so timers fire.
    static void runEvents(int ms);
    // The commands the radio has received since the log was cleared, once it has taken in everything
    // the program wrote.
    std::vector<std::string> sent();
    void clearLog();
    // Runs one service pass.
    void servicePass();

    QString path(const QString& name) const { return folder_.filePath(name); }

    radiosim::RadioSim sim;
    ScriptedDialogs* dialogs = nullptr;
    ModemLineRecorder* port = nullptr;
    std::unique_ptr<Program> program;
    bool ended = false;  // set when the program asked to end its run

private:
    void build(std::unique_ptr<WaveIn> soundInput);

    QTemporaryDir folder_;
    QString previousFolder_;
    QString traceFile_;  // traced across restarts too
    std::size_t writtenBeforeLog_ = 0;
};
