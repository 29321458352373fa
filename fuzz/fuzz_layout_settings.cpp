// SPDX-License-Identifier: GPL-3.0-or-later
// The layout's readers on any tavik.ini: every saved position and size, as the settings file gives them,
// is either refused or places its window with the top left of its frame on a screen (its title bar
// within reach), also on a first run beside a main window; the VFO windows' saved lists hold at most
// five entries, each a frequency; the band scope's settings are each one it can use.
#include "Check.h"
#include "NumberFormat.h"
#include "ScratchFile.h"
#include "WindowPlacement.h"
#include "panels/VfoWindow.h"
#include "spectrum/ScopeSettings.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using fuzzcheck::Check;

namespace {

// The primary screen, a smaller one at its right and one at its left, lower down.
const std::vector<QRect> kScreens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024),
                                     QRect(-1280, 100, 1280, 800)};
const QRect kMainFrame(33, 48, 287, 75);
constexpr int kRoom = 28;
// A window of the built layout when the file gives no size.
const QSize kBuiltSize(216, 108);

bool OnAScreen(const QPoint& point) {
    for (const QRect& screen : kScreens) {
        if (screen.contains(point)) {
            return true;
        }
    }
    return false;
}

void CheckPlace(const QVariant& position, const QVariant& size) {
    const std::optional<QPoint> at = ReadSavedPosition(position);
    if (!at) {
        return;
    }
    const QSize frame = ReadSavedSize(size).value_or(kBuiltSize).boundedTo(QSize(1920, 1080));
    Check(OnAScreen(KeepOnScreen(kScreens, QRect(*at, frame))));
    Check(OnAScreen(FirstPlace(kScreens, kMainFrame, kRoom, QRect(*at, frame))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = fuzzfile::ScratchPath("tavik.ini");
    fuzzfile::WriteFile(path, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QSettings values(path, QSettings::IniFormat);

    values.beginGroup("windows");
    for (const QString& window : values.childGroups()) {
        CheckPlace(values.value(window + "/position"), values.value(window + "/size"));
    }
    values.endGroup();

    for (const QString& group : values.childGroups()) {
        const QStringList saved = SavedFrequencies(values.value(group + "/frequencies").toStringList());
        Check(saved.size() <= 5);
        for (const QString& text : saved) {
            Check(ReadTypedFrequency(text.toStdString()).has_value());
        }
    }
    const ScopeSettings scope = ReadScopeSettings(values);
    Check(std::has_single_bit(static_cast<unsigned>(scope.dsp.size)) && scope.dsp.size >= kSmallestScopeSize &&
          scope.dsp.size <= kLargestScopeSize);
    Check(scope.dsp.overlapPercent == 0 || scope.dsp.overlapPercent == 50 || scope.dsp.overlapPercent == 75);
    Check(scope.dsp.hop() > 0 && scope.dsp.averageSeconds >= 0 && scope.rangeDb > 0);
    Check(scope.rate >= 8000 && scope.span.low >= 0 && scope.span.high >= scope.span.low);
    for (const double pitch : {scope.pitches.sideband, scope.pitches.cw, scope.pitches.fsk}) {
        Check(pitch >= 0 && pitch <= 10000);
    }
    return 0;
}
