// SPDX-License-Identifier: GPL-3.0-or-later
// The layout's readers on any tavik.ini: every saved position and size, as the settings file gives them,
// is either refused or places its window with the top left of its frame on a screen (its title bar
// within reach), also on a first run beside a main window; the VFO windows' saved lists hold at most
// five entries, each a frequency; the band scope's settings are each one it can use. The program's
// Settings on the same file either take its values where it lies or rename it aside whole, taking
// nothing; the file itself is never changed.
#include "Check.h"
#include "NumberFormat.h"
#include "ScratchFile.h"
#include "WindowPlacement.h"
#include "config/Settings.h"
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

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the contents are a settings file, and its values, as a reader of its own finds them: a file of a
// new name each time, so that nothing read before is taken for it.
QVariantMap FreshValues(const QByteArray& contents, bool& readable) {
    static int round = 0;
    const QString fresh = fuzzfile::ScratchPath(QStringLiteral("fresh-%1.ini").arg(round++));
    fuzzfile::WriteFile(fresh, contents);
    QVariantMap values;
    {
        const QSettings parsed(fresh, QSettings::IniFormat);
        for (const QString& key : parsed.allKeys()) {
            values.insert(key, parsed.value(key));
        }
        readable = parsed.status() == QSettings::NoError;
    }
    QFile::remove(fresh);
    return values;
}

// A readable file stays where it is, unchanged, and its values are the file's (a key QSettings writes in
// another form, such as one ending in a slash, is taken in that form); an unreadable one is moved aside
// whole and nothing of it is taken.
void CheckSettings(const QString& path, const QByteArray& contents) {
    const QString aside = path + ".unreadable";
    QFile::remove(aside);
    bool readable = false;
    const QVariantMap file = FreshValues(contents, readable);
    Settings settings(path);
    QSettings& taken = settings.values();
    if (readable) {
        Check(!QFile::exists(aside));
        Check(ReadFile(path) == contents);
        Check(taken.allKeys().size() <= file.size());
        for (const QString& key : taken.allKeys()) {
            Check(!file.contains(key) || file.value(key) == taken.value(key));
        }
    } else {
        Check(ReadFile(aside) == contents);
        Check(!QFile::exists(path));
        Check(taken.allKeys().isEmpty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = fuzzfile::ScratchPath("tavik.ini");
    const QByteArray contents(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fuzzfile::WriteFile(path, contents);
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
    CheckSettings(path, contents);
    return 0;
}
