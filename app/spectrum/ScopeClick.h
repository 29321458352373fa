// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScopeAxis.h"
#include "ScopeDsp.h"
#include "ScopeRadio.h"

#include <QString>

#include <variant>
#include <vector>

// What a click on the band scope does, wherever the scope is shown: the signal under it, snapped to the
// strongest bin near it and refined between bins, moves to the pitch by a shift of the receiving VFO.

struct ScopeClickShift {
    ReceiveSource vfo = ReceiveSource::VfoA;
    Frequency shift = 0;
};

// The shift a click at `audio` Hz asks for, or in words why nothing is sent: the scope cannot know where
// the signal would land (no link, no mode or frequency yet, AM or FM, a memory channel), the signal is
// on the pitch already, or the shift is more than one exchange carries. `power` is the analyser's
// averaged power, `binHz` its bins' spacing.
std::variant<ScopeClickShift, QString> PlanScopeClick(const ScopeRadioState& radio, const ScopePitches& pitches,
                                                      const std::vector<double>& power, double binHz,
                                                      WindowShape window, double audio);
// What came of the shift, in words.
QString ScopeTuneText(const ScopeTune& tune, ReceiveSource vfo);

// A mode code as the radio's name for it ("USB"), and a frequency in whole hertz with digit groups.
QString ScopeModeText(int mode);
QString ScopeHertz(double hz);
