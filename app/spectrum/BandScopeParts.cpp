// SPDX-License-Identifier: GPL-3.0-or-later
// The band scope as the window registry builds it, from the program: the one place that knows where its
// parts come from today (the radio's readings over the link, the sound input, the dialogs, tavik.ini and
// the Spectrum menu), so the window itself includes none of them.
#include "BandScopeWindow.h"
#include "LinkScopeRadio.h"
#include "Program.h"
#include "ShortcutKeys.h"
#include "TavikWindow.h"
#include "panels/PanelHub.h"

namespace {

BandScopeParts PartsOf(Program& program) {
    TavikWindow& main = program.windows.get<TavikWindow>();
    return {std::make_unique<LinkScopeRadio>(program.link, program.panels->ModeCode(), program.panels->SlopeLow(),
                                             program.panels->SlopeHigh()),
            *program.waveIn,
            program.audioBusy,
            *program.dialogs,
            program.settings.values(),
            [&program] { program.saveSettings(); },
            [&main](bool open) { main.enableOtherSpectrumItems(TavikWindow::kBandScopeItem, !open); }};
}

}  // namespace

// The main menu's keys work in it, as in every window of the program.
BandScopeWindow::BandScopeWindow(Program& program) : BandScopeWindow(PartsOf(program)) {
    EnableKeyPreview(*this);
}
