#pragma once

#include "Program.h"
#include "RecordingPanels.h"
#include "TavikWindow.h"

// Recorded panels whose Radio-menu state reaches the real main window, for tests of the main window
// on its own.
class MenuPanels : public RecordingPanels {
public:
    explicit MenuPanels(Program& program) : program_(program) {}

    void setRadioMenuEnabled(bool enabled) override {
        RecordingPanels::setRadioMenuEnabled(enabled);
        program_.windows.get<TavikWindow>().setMenuEnabled(TavikWindow::Menu::Radio, enabled);
    }

    static Program::PanelsFactory factory() {
        return [](Program& program) { return std::make_unique<MenuPanels>(program); };
    }

private:
    Program& program_;
};
