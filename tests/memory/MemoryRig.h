// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramRig.h"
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
// The link's log and the dialogs start empty. A click returns once what it posted to the link has run
// and been reported to the windows.
struct MemoryRig {
    explicit MemoryRig(radiosim::Options options = {}) : rig(std::move(options)) {
        rig.connect();
        forget();
    }

    // Forgets what went over the wire and what was shown.
    void forget() {
        rig.clearLog();
        rig.dialogs->shown.clear();
    }

    // The editor as it is, shown or hidden; shown when it is not there yet.
    MemoryWindow& editor() {
        MemoryWindow* editor = rig.program->windows.find<MemoryWindow>();
        return editor != nullptr ? *editor : showEditor();
    }
    MemListWindow* list() { return rig.program->windows.find<MemListWindow>(); }
    // The editor shown, as the Radio menu's "Memory..." shows it.
    MemoryWindow& showEditor() { return rig.program->windows.show<MemoryWindow>(); }

    template <typename Control>
    Control& control(const char* name) {
        return *editor().findChild<Control*>(QString::fromLatin1(name));
    }
    void click(const char* button) {
        QTest::mouseClick(&control<QPushButton>(button), Qt::LeftButton);
        rig.drain();
    }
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

    // The radio sends `text` unasked; returns once the program's port holds some of it (the port is the
    // link thread's).
    bool receiveUnasked(const std::string& text) {
        rig.sim.sendUnsolicited(text);
        bool arrived = false;
        rig.onLink([this, &arrived](RadioLink&) {
            for (int i = 0; i < 500 && rig.port->bufferedCount() == 0; ++i) {
                rig.port->waitForInput(10);
            }
            arrived = rig.port->bufferedCount() > 0;
        });
        return arrived;
    }

    bool linkFree() { return rig.radio().LinkBusy == 0; }
    int errorCount() { return rig.radio().ErrorCount; }
    radiosim::MemoryHalf stored(int channel, int half) { return rig.sim.state().memory.at(channel).at(half); }

    ProgramRig rig;
};
