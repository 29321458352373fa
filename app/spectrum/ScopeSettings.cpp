// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeSettings.h"

#include <QSettings>

#include <bit>

namespace {

// Reads and writes the scope's settings through QSettings under the keys below.
// ReadScopeSettings() starts from a default ScopeSettings and passes each default on as the
// fallback, so an unusable value changes nothing but its own setting. WriteScopeSettings() uses
// the same keys and does no checking; the limits are applied on reading, so a new setting needs a
// line in both.
constexpr double kPitchLimit = 10000;

const QString kSize = QStringLiteral("scope/size");
const QString kWindow = QStringLiteral("scope/window");
const QString kOverlap = QStringLiteral("scope/overlap");
const QString kAverage = QStringLiteral("scope/averageSeconds");
const QString kPeakHold = QStringLiteral("scope/peakHold");
const QString kColours = QStringLiteral("scope/colours");
const QString kTop = QStringLiteral("scope/topDb");
const QString kRange = QStringLiteral("scope/rangeDb");
const QString kAuto = QStringLiteral("scope/autoLevels");
const QString kPitchSideband = QStringLiteral("scope/pitchSideband");
const QString kPitchCw = QStringLiteral("scope/pitchCw");
const QString kPitchFsk = QStringLiteral("scope/pitchFsk");
const QString kRate = QStringLiteral("scope/rate");
const QString kSpanLow = QStringLiteral("scope/spanLow");
const QString kSpanHigh = QStringLiteral("scope/spanHigh");
const QString kSplit = QStringLiteral("scope/split");

// The names the file keeps, in the order of the enums.
const QStringList kWindowNames = {"hann", "blackmanHarris", "flatTop", "hamming", "rectangular"};
const QStringList kColourNames = {"perceptual", "sixteen"};

// A number from the file within `low` .. `high`, or `fallback`.
double Number(QSettings& values, const QString& key, double fallback, double low, double high) {
    bool ok = false;
    const double value = values.value(key).toDouble(&ok);
    // A missing key or text that is no number clears ok, and a NaN fails both comparisons, so each
    // ends at the fallback.
    return ok && value >= low && value <= high ? value : fallback;
}

// Returns the name's position, which the callers cast to the enum, so the lists must keep the
// enums' order. The match is exact, case included.
int Choice(QSettings& values, const QString& key, const QStringList& names, int fallback) {
    const qsizetype index = names.indexOf(values.value(key).toString());
    return index >= 0 ? static_cast<int>(index) : fallback;
}

// Compares text instead of using toBool(), which would take nearly any unknown word as true rather
// than leave the default.
bool Flag(QSettings& values, const QString& key, bool fallback) {
    const QString text = values.value(key).toString();
    return text == QLatin1String("true") ? true : text == QLatin1String("false") ? false : fallback;
}

}  // namespace

ScopeSettings ReadScopeSettings(QSettings& values) {
    ScopeSettings settings;
    ScopeDspSettings& dsp = settings.dsp;
    const auto size = static_cast<int>(Number(values, kSize, dsp.size, kSmallestScopeSize, kLargestScopeSize));
    // The range check alone would let 3000 through; it is no power of two, so the default stays.
    // The range also ensures that the cast to unsigned sees a positive number.
    dsp.size = std::has_single_bit(static_cast<unsigned>(size)) ? size : dsp.size;
    dsp.window = static_cast<WindowShape>(Choice(values, kWindow, kWindowNames, static_cast<int>(dsp.window)));
    const auto overlap = static_cast<int>(Number(values, kOverlap, dsp.overlapPercent, 0, 75));
    // The cast above drops fractions, so 50.7 counts as 50, while 60 is refused and leaves the
    // default.
    dsp.overlapPercent = overlap == 0 || overlap == 50 || overlap == 75 ? overlap : dsp.overlapPercent;
    dsp.averageSeconds = Number(values, kAverage, dsp.averageSeconds, 0, 10);
    dsp.peakHold = Flag(values, kPeakHold, dsp.peakHold);
    settings.colours =
        static_cast<ColourScale>(Choice(values, kColours, kColourNames, static_cast<int>(settings.colours)));
    settings.topDb = Number(values, kTop, settings.topDb, -150, 20);
    // The lower limit keeps the range above zero, as the spectrum view divides by it.
    settings.rangeDb = Number(values, kRange, settings.rangeDb, 10, 200);
    settings.autoLevels = Flag(values, kAuto, settings.autoLevels);
    ScopePitches& pitches = settings.pitches;
    pitches.sideband = Number(values, kPitchSideband, pitches.sideband, 0, kPitchLimit);
    pitches.cw = Number(values, kPitchCw, pitches.cw, 0, kPitchLimit);
    pitches.fsk = Number(values, kPitchFsk, pitches.fsk, 0, kPitchLimit);
    settings.rate = static_cast<int>(Number(values, kRate, settings.rate, 8000, 192000));
    // Both ends fall back to 0, so a missing pair, like a reversed one such as 3000 .. 500, fails
    // the test below and gives the empty span that shows the whole band.
    const double low = Number(values, kSpanLow, 0, 0, 96000);
    const double high = Number(values, kSpanHigh, 0, 0, 96000);
    settings.span = high > low ? AudioSpan{low, high} : AudioSpan{};
    settings.split = values.value(kSplit).toByteArray();
    return settings;
}

void WriteScopeSettings(QSettings& values, const ScopeSettings& settings) {
    const ScopeDspSettings& dsp = settings.dsp;
    values.setValue(kSize, dsp.size);
    // at() needs a name for every enum value: one added to WindowShape without an entry in the
    // list would index past its end. The same holds for the colours.
    values.setValue(kWindow, kWindowNames.at(static_cast<int>(dsp.window)));
    values.setValue(kOverlap, dsp.overlapPercent);
    values.setValue(kAverage, dsp.averageSeconds);
    values.setValue(kPeakHold, dsp.peakHold);
    values.setValue(kColours, kColourNames.at(static_cast<int>(settings.colours)));
    values.setValue(kTop, settings.topDb);
    values.setValue(kRange, settings.rangeDb);
    values.setValue(kAuto, settings.autoLevels);
    values.setValue(kPitchSideband, settings.pitches.sideband);
    values.setValue(kPitchCw, settings.pitches.cw);
    values.setValue(kPitchFsk, settings.pitches.fsk);
    values.setValue(kRate, settings.rate);
    values.setValue(kSpanLow, settings.span.low);
    values.setValue(kSpanHigh, settings.span.high);
    values.setValue(kSplit, settings.split);
}
