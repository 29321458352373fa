#pragma once

#include "ProgramRig.h"
#include "RecordingPanels.h"
#include "SimSupport.h"
#include "memory/MemListWindow.h"
#include "memory/MemoryWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <string>

// The whole program connected to the simulated radio, for tests of the memory editor and list.
// The panels are recorded; the link's log, dialogs and panel calls start empty.
struct MemoryRig {
    explicit MemoryRig(radiosim::Options options = {})
        : rig([](Program&) { return std::make_unique<RecordingPanels>(); }, std::move(options)) {
        rig.program->link.ConnectRadio();
        forget();
    }

    // Forgets what went over the wire, what was shown and what the panels were asked.
    void forget() {
        rig.clearLog();
        rig.dialogs->shown.clear();
        panels().calls.clear();
    }

    RecordingPanels& panels() { return static_cast<RecordingPanels&>(*rig.program->panels); }
    MemoryWindow& editor() { return rig.program->windows.get<MemoryWindow>(); }
    MemListWindow* list() { return rig.program->windows.find<MemListWindow>(); }
    // The editor shown, as the Radio menu's "Memory..." shows it.
    MemoryWindow& showEditor() { return rig.program->windows.show<MemoryWindow>(); }

    template <typename Control>
    Control& control(const char* name) {
        return *editor().findChild<Control*>(QString::fromLatin1(name));
    }
    void click(const char* button) { QTest::mouseClick(&control<QPushButton>(button), Qt::LeftButton); }
    void choose(const char* option) { QTest::mouseClick(&control<QRadioButton>(option), Qt::LeftButton); }
    bool chosen(const char* option) { return control<QRadioButton>(option).isChecked(); }
    QString text(const char* box) { return control<QLineEdit>(box).text(); }
    void type(const char* box, const QString& text) {
        QLineEdit& edit = control<QLineEdit>(box);
        edit.clear();
        QTest::keyClicks(&edit, text);
    }
    QString listed(const char* combo) { return control<QComboBox>(combo).currentText(); }
    void pick(const char* combo, int index) { control<QComboBox>(combo).setCurrentIndex(index); }
    void channel(int value) { editor().MEMScroll().setValue(value); }

    // The radio sends `text` unasked; returns once the program's port holds some of it.
    bool receiveUnasked(const std::string& text) {
        rig.sim.sendUnsolicited(text);
        for (int i = 0; i < 500 && rig.port->bufferedCount() == 0; ++i) {
            rig.port->waitForInput(10);
        }
        return rig.port->bufferedCount() > 0;
    }

    bool linkFree() const { return rig.program->radio.LinkBusy == 0; }
    radiosim::MemoryHalf stored(int channel, int half) { return rig.sim.state().memory.at(channel).at(half); }

    ProgramRig rig;
};
