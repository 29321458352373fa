// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeClick.h"

#include "NumberFormat.h"
#include "radio/CatFormat.h"

#include <cmath>
#include <optional>

namespace {

constexpr int kSnapReach = 3;  // bins
constexpr Frequency kLargestShift = 32767;  // what one VFO offset exchange carries

}  // namespace

QString ScopeModeText(int mode) {
    const std::string_view name = cat::ModeName(cat::ModeOfDigit(mode));
    // The length is passed along because a string_view need not end in a null.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString ScopeHertz(double hz) {
    return QString::fromStdString(FormatNumber(hz, "###,###,##0")) + QStringLiteral(" Hz");
}

// The checks run from the link to the radio's mode and source, and the shift is worked out only
// once they have passed. Each refusal returns its text; nothing is sent from here, the caller gets
// the plan.
std::variant<ScopeClickShift, QString> PlanScopeClick(const ScopeRadioState& radio, const ScopePitches& pitches,
                                                      const std::vector<double>& power, double binHz,
                                                      WindowShape window, double audio) {
    // Empty for an unknown mode code, so it is read only after the check below.
    const std::optional<ModePlacement> placement = PlacementOf(radio.mode);
    if (!radio.linked) {
        return QStringLiteral("The radio is not linked: nothing was sent.");
    }
    const std::optional<Frequency> receive = radio.receive();
    if (!placement || !receive || !MappingFor(radio.mode, *receive, pitches)) {
        return QStringLiteral("The radio has not reported its mode and frequency yet: nothing was sent.");
    }
    if (!placement->tunable) {
        return QStringLiteral("In %1 the audio is the station's modulation, which no retune moves: tune to its "
                              "carrier instead. Nothing was sent.")
            .arg(ScopeModeText(radio.mode));
    }
    if (radio.source != ReceiveSource::VfoA && radio.source != ReceiveSource::VfoB) {
        return QStringLiteral("The radio receives on a memory channel: choose VFO A or B to tune from the scope. "
                              "Nothing was sent.");
    }
    // The peak search counts in bins: with bins 5 Hz apart, a click at 703 Hz is bin 140.6. When
    // it finds no peak, the clicked frequency itself is used.
    const std::optional<double> bin = SnapToPeak(power, audio / binHz, kSnapReach, window);
    const double signal = bin ? *bin * binHz : audio;
    // A signal at 1000 Hz with the pitch at 700 asks for +300 Hz in USB and -300 Hz in LSB.
    const Frequency shift = TuneShift(placement->sense, signal, pitches.of(placement->pitch));
    // The shift is in whole hertz, so a signal less than half a hertz off the pitch counts as on
    // it.
    if (shift == 0) {
        return QStringLiteral("The signal is on the pitch already.");
    }
    // The limit holds in both directions: 32767 Hz up or down still passes, 32768 does not.
    if (std::abs(shift) > kLargestShift) {
        return QStringLiteral("A retune of %1 is more than one step can take: nothing was sent.")
            .arg(ScopeHertz(static_cast<double>(shift)));
    }
    return ScopeClickShift{radio.source, shift};
}

QString ScopeTuneText(const ScopeTune& tune, ReceiveSource vfo) {
    // Every source but VFO B reads as A; a planned shift names only these two.
    const QString name = vfo == ReceiveSource::VfoB ? QStringLiteral("B") : QStringLiteral("A");
    const QString target = QString::fromStdString(FormatNumber(static_cast<double>(tune.target), "###,###,###"));
    switch (tune.outcome) {
        case ScopeTune::Outcome::Sent:
            return QStringLiteral("VFO %1 tuned to %2 Hz.").arg(name, target);
        case ScopeTune::Outcome::OutOfRange:
            return QStringLiteral("Tuning VFO %1 to %2 Hz would leave the radio's range of 100,000 to 30,000,000 Hz; "
                                  "nothing was sent.")
                .arg(name, target);
        // Leaves the switch for the text below, which names no target frequency.
        case ScopeTune::Outcome::NoAnswer:
            break;
    }
    return QStringLiteral("VFO %1 did not answer its read: nothing was sent.").arg(name);
}
