// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandScopeWindow.h"

#include "PrintWindow.h"
#include "ScopeClick.h"
#include "ScopeDsp.h"
#include "ScopeSpectrumView.h"
#include "ScopeWaterfallView.h"
#include "Twips.h"
#include "WindowControls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Draws a live spectrum and waterfall of the receiver's audio and lets the operator retune the
// radio by clicking in them. Samples come from capture_ to samplesArrived, where the analyser
// turns them into rows; a single-shot timer then runs refresh, which adjusts the levels and
// paints. Both views are built on one scene_ with the span, levels, bin width and mapping to radio
// frequency, and a change to it is followed by viewChanged. settings_ holds the operator's choices
// beside it and is written by keepSettings. Capture starts last in the constructor and stops first
// on closing.
constexpr int kRefreshMs = 16;  // at most 60 paints a second
constexpr int kTraceMs = 32;    // and at most 30 of the spectrum's
constexpr int kReadFiltersMs = 5000;
constexpr double kNarrowestHz = 20;
constexpr int kNarrowestBins = 10;
// Automatic levels: the floor sits a little above the bottom, the strongest signal below the top, and
// they follow within about a second.
constexpr double kFloorShare = 0.12;  // of the range, below the floor: above the frequency labels
constexpr double kPeakMarginDb = 10;
constexpr double kLeastRangeDb = 50;
constexpr double kMostRangeDb = 160;
constexpr double kQuietestDb = -150;  // digital silence reads -200 dB; the floor stops here
constexpr double kFollowSeconds = 1;
constexpr double kRedrawAfterDb = 3;  // the waterfall is coloured again once the levels moved this far
constexpr double kFirstSpanHz = 4000;  // where a receiver's audio lies, until the operator zooms
constexpr int kClickNoticeMs = 10000;
constexpr QSize kFirstSize(1000, 640);
constexpr QSize kFirstMargins(160, 250);  // the main window above, and the frames

const int kSizes[] = {1024, 2048, 4096, 8192, 16384};
const int kOverlaps[] = {0, 50, 75};
const double kAverages[] = {0, 0.1, 0.3, 1, 3};

QString SourceText(ReceiveSource source) {
    switch (source) {
        case ReceiveSource::VfoA:
            return QStringLiteral("VFO A");
        case ReceiveSource::VfoB:
            return QStringLiteral("VFO B");
        case ReceiveSource::Memory:
            return QStringLiteral("memory");
        // An unknown source gives an empty text, so the radio line shows the mode and frequency
        // with nothing between them.
        case ReceiveSource::Unknown:
            break;
    }
    return QString();
}

QString Now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
}

// The position of a stored setting in its list of choices. A value that is not in the list selects
// `fallback`: a size of 3000 would show as entry 2, which is 4096. The match is exact, for the
// averaging times in seconds too.
template <typename Value, std::size_t Count>
int IndexOf(const Value (&values)[Count], Value value, int fallback) {
    const auto* found = std::find(std::begin(values), std::end(values), value);
    return found == std::end(values) ? fallback : static_cast<int>(found - std::begin(values));
}

// Adds a captioned list to the row. The buddy link makes the caption's & key move the focus to the
// list, and the choice is set here, before connectControls attaches any handler.
QComboBox* AddChoice(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption,
                     const QStringList& items, int chosen) {
    auto* label = new QLabel(caption, parent);
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setCurrentIndex(chosen);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    return box;
}

QSpinBox* AddLevel(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption, int low, int high,
                   const QString& suffix) {
    auto* label = new QLabel(caption, parent);
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setSuffix(suffix);
    box->setSingleStep(5);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    return box;
}

}  // namespace

// The order matters: the scene is filled before the views are built on it, and the controls exist
// before radioChanged, which writes the radio line and redraws the views.
BandScopeWindow::BandScopeWindow(BandScopeParts parts)
    : parts_(std::move(parts)),
      radio_(*parts_.radio),
      settings_(ReadScopeSettings(parts_.settings)),
      analyser_(std::make_unique<ScopeAnalyser>(settings_.dsp)),
      capture_(parts_.waveIn, parts_.busy) {
    setObjectName(QString::fromLatin1(kName));
    // The main menu's keys work in it, as in every window of the program.
    EnableKeyPreview(*this);
    setWindowTitle(QStringLiteral("Band Scope"));
    move(TwipsPoint(1200, 1800));
    // As large as suits it where the screen has room for it below the main window.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The screen's free area less the margins caps the first size: 1366 x 768 leaves 1206 x 518,
    // so the window opens at 1000 x 518. Without a screen the full first size is used.
    const QSize room = screen != nullptr ? screen->availableSize() - kFirstMargins : kFirstSize;
    resize(kFirstSize.boundedTo(room));
    scene_.pitches = settings_.pitches;
    scene_.colours = settings_.colours;
    scene_.topDb = settings_.topDb;
    scene_.rangeDb = settings_.rangeDb;
    scene_.binHz = static_cast<double>(settings_.rate) / settings_.dsp.size;
    // A stored span counts only when it has a width. Otherwise the view starts at 0 to 4000 Hz, or
    // less when half the sample rate is lower: at 6000 samples a second it ends at 3000 Hz.
    scene_.span = settings_.span.width() > 0 ? settings_.span : AudioSpan{0, std::min(kFirstSpanHz, topAudio())};
    createControls();
    connectControls();
    connectGestures();
    radio_.changed = [this] { radioChanged(); };
    radioChanged();
    refresh_.setSingleShot(true);
    connect(&refresh_, &QTimer::timeout, this, &BandScopeWindow::refresh);
    readFilters_.setInterval(kReadFiltersMs);
    connect(&readFilters_, &QTimer::timeout, this, [this] { radio_.readFilters(); });
    readFilters_.start();
    // The timer's first tick comes a whole interval later, so the filters are asked for once here.
    radio_.readFilters();
    clickNotice_.setSingleShot(true);
    clickNotice_.setInterval(kClickNoticeMs);
    connect(&clickNotice_, &QTimer::timeout, this, [this] { tell(QString()); });
    // Last, because the capture's events use the views, the analyser and the notice line made
    // above.
    startCapture();
}

BandScopeWindow::~BandScopeWindow() {
    // The callback holds this window's pointer, so it is cut before the members go; a change
    // reported by the radio during the teardown then reaches nobody.
    radio_.changed = nullptr;
}

void BandScopeWindow::createControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    QStringList sizes;
    for (const int size : kSizes) {
        sizes << QString::number(size);
    }
    size_ = AddChoice(this, row, "Size", QStringLiteral("&Size"), sizes, IndexOf(kSizes, settings_.dsp.size, 2));
    // The entries stand in the order of WindowShape: the setting is cast to an index here, and
    // dspChanged casts the index back. A new shape must be added at the same place in both.
    window_ = AddChoice(this, row, "Window", QStringLiteral("&Window"),
                        {QStringLiteral("Hann"), QStringLiteral("Blackman-Harris"), QStringLiteral("Flat top"),
                         QStringLiteral("Hamming"), QStringLiteral("None")},
                        static_cast<int>(settings_.dsp.window));
    overlap_ = AddChoice(this, row, "Overlap", QStringLiteral("&Overlap"),
                         {QStringLiteral("0 %"), QStringLiteral("50 %"), QStringLiteral("75 %")},
                         IndexOf(kOverlaps, settings_.dsp.overlapPercent, 2));
    average_ = AddChoice(this, row, "Average", QStringLiteral("&Average"),
                         {QStringLiteral("Off"), QStringLiteral("0.1 s"), QStringLiteral("0.3 s"), QStringLiteral("1 s"),
                          QStringLiteral("3 s")},
                         IndexOf(kAverages, settings_.dsp.averageSeconds, 2));
    peakHold_ = new QCheckBox(QStringLiteral("&Peak hold"), this);
    peakHold_->setObjectName(QStringLiteral("PeakHold"));
    peakHold_->setChecked(settings_.dsp.peakHold);
    row->addWidget(peakHold_);
    row->addStretch();

    split_ = new QSplitter(Qt::Vertical, this);
    split_->setObjectName(QStringLiteral("Split"));
    split_->setChildrenCollapsible(false);
    spectrum_ = new ScopeSpectrumView(scene_, gestures_, split_);
    waterfall_ = new ScopeWaterfallView(scene_, gestures_, split_);
    split_->addWidget(spectrum_);
    split_->addWidget(waterfall_);
    split_->setStretchFactor(0, 2);
    split_->setStretchFactor(1, 3);
    // The stored state is applied once both views are in the splitter, since it describes the
    // sizes of its children. With nothing stored, the stretch factors share the height 2 to 3.
    if (!settings_.split.isEmpty()) {
        split_->restoreState(settings_.split);
    }
    layout->addWidget(split_, 1);

    auto* levels = new QHBoxLayout;
    layout->addLayout(levels);
    // The boxes also display the automatic levels. The range box's 10 to 200 covers the 50 to 160
    // dB that followLevels can choose; a value outside a box's limits would be shown as the
    // nearest limit.
    top_ = AddLevel(this, levels, "Top", QStringLiteral("&Top"), -150, 20, QStringLiteral(" dBFS"));
    range_ = AddLevel(this, levels, "Range", QStringLiteral("&Range"), 10, 200, QStringLiteral(" dB"));
    auto_ = new QCheckBox(QStringLiteral("A&uto"), this);
    auto_->setObjectName(QStringLiteral("AutoLevels"));
    auto_->setChecked(settings_.autoLevels);
    levels->addWidget(auto_);
    // As with the window shapes, the order of the entries must match ColourScale, because the
    // index is cast to it and back.
    colours_ = AddChoice(this, levels, "Colours", QStringLiteral("&Colours"),
                         {QStringLiteral("Perceptual"), QStringLiteral("16 colours")},
                         static_cast<int>(settings_.colours));
    levels->addStretch();
    auto* print = new QPushButton(QStringLiteral("Print..."), this);
    print->setObjectName(QStringLiteral("Print"));
    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("Copy"));
    levels->addWidget(print);
    levels->addWidget(copy);
    connect(print, &QPushButton::clicked, this, &BandScopeWindow::print);
    connect(copy, &QPushButton::clicked, this, &BandScopeWindow::copy);
    // The standard print and copy keys run the same methods as the two buttons. Each action is
    // added to the window itself, which is what makes its shortcut work there without a menu.
    for (const auto& [keys, run] : {std::pair{QKeySequence::Print, &BandScopeWindow::print},
                                    std::pair{QKeySequence::Copy, &BandScopeWindow::copy}}) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
    }

    // The lines of text take the width they are given, and never widen the window.
    auto* lines = new QHBoxLayout;
    layout->addLayout(lines);
    radioLine_ = new QLabel(this);
    radioLine_->setObjectName(QStringLiteral("RadioLine"));
    radioLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("Readout"));
    readout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lines->addWidget(radioLine_, 3);
    lines->addWidget(readout_, 1);
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("Notice"));
    notice_->setWordWrap(true);
    notice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(notice_);
    // Puts the stored levels into the boxes and enables or greys them to suit Auto, which needs
    // the boxes and both views to exist.
    levelsChanged();
}

void BandScopeWindow::connectControls() {
    // activated comes from the operator's choice and not from setCurrentIndex. The lists and the
    // peak hold box share one handler, which reads all of them afresh.
    for (QComboBox* box : {size_, window_, overlap_, average_}) {
        connect(box, &QComboBox::activated, this, &BandScopeWindow::dspChanged);
    }
    connect(peakHold_, &QCheckBox::toggled, this, &BandScopeWindow::dspChanged);
    connect(top_, &QSpinBox::valueChanged, this, [this](int value) {
        // Under Auto the boxes only display what followLevels chose, so a value change is not
        // taken as the operator's setting.
        if (!settings_.autoLevels) {
            settings_.topDb = scene_.topDb = value;
            levelsChanged();
        }
    });
    connect(range_, &QSpinBox::valueChanged, this, [this](int value) {
        if (!settings_.autoLevels) {
            settings_.rangeDb = scene_.rangeDb = value;
            levelsChanged();
        }
    });
    connect(auto_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.autoLevels = on;
        // Makes the next followLevels jump straight to its target instead of gliding there from
        // levels that may be far off.
        levelsKnown_ = false;
        if (!on) {
            // Switching Auto off freezes the picture as it stands: the levels last reached become
            // the operator's own. While Auto runs, settings_ keeps the earlier manual levels, as
            // followLevels changes only scene_.
            settings_.topDb = scene_.topDb;
            settings_.rangeDb = scene_.rangeDb;
        }
        levelsChanged();
    });
    connect(colours_, &QComboBox::activated, this, [this](int index) {
        settings_.colours = scene_.colours = static_cast<ColourScale>(index);
        levelsChanged();
    });
    connect(split_, &QSplitter::splitterMoved, this, [this] {
        settings_.split = split_->saveState();
        keepSettings();
    });
}

void BandScopeWindow::connectGestures() {
    gestures_.clicked = [this](double audio) { tuneTo(audio); };
    gestures_.zoomed = [this](double anchor, double factor) {
        // Zooming in stops at ten bins or 20 Hz, whichever is wider. At 48000 samples a second and
        // a size of 4096 a bin is 11.7 Hz, so the limit is 117 Hz; at 8000 and 16384 ten bins are
        // only 4.9 Hz, and 20 Hz applies.
        const double narrowest = std::max(kNarrowestHz, kNarrowestBins * scene_.binHz);
        setSpan(ZoomedSpan(scene_.span, anchor, factor, topAudio(), narrowest));
    };
    gestures_.panned = [this](double by) { setSpan(PannedSpan(scene_.span, by, topAudio())); };
    gestures_.wholeSpan = [this] { setSpan({0, topAudio()}); };
    gestures_.pitchDragged = [this](double audio) {
        const std::optional<ModePlacement> placement = PlacementOf(scene_.mode);
        if (placement) {
            // The pitch is kept in whole hertz, from 0 to 10000 or half the sample rate if that is
            // lower, so 1499.6 becomes 1500. radioChanged then works out the mapping and passband
            // again from it; the settings are written when the drag ends, not at each step.
            settings_.pitches.of(placement->pitch) = std::round(std::clamp(audio, 0.0, std::min(topAudio(), 10000.0)));
            scene_.pitches = settings_.pitches;
            radioChanged();
        }
    };
    gestures_.pitchDropped = [this] { keepSettings(); };
    gestures_.hovered = [this](std::optional<double> audio) { showReadout(audio); };
}

double BandScopeWindow::topAudio() const {
    // Half the sample rate is the highest frequency the samples can hold. Until the capture knows
    // its real rate, the configured one stands in: 48000 gives 24000 Hz.
    return (capture_.rate() > 0 ? capture_.rate() : settings_.rate) / 2.0;
}

void BandScopeWindow::startCapture() {
    ScopeCapture::Events events;
    events.samples = [this](std::span<const float> samples) { samplesArrived(samples); };
    events.lent = [this] {
        pausedAt_ = QDateTime::currentMSecsSinceEpoch();
        tell(QStringLiteral("Paused since %1: the sound device plays or records a voice message.").arg(Now()));
    };
    events.failed = [this](const QString& problem) {
        pausedAt_ = QDateTime::currentMSecsSinceEpoch();
        tell(QStringLiteral("The sound input fails: %1 Tavik tries again every 2 seconds.").arg(problem));
    };
    events.resumed = [this] {
        // pausedAt_ was noted when the device was lent or failed. The text waits in nextMark_
        // until the next row takes it, so the waterfall shows the gap where the audio resumes, as
        // in "no audio 14:02:10 - 14:02:25".
        nextMark_ = QStringLiteral("no audio %1 - %2")
                        .arg(QDateTime::fromMSecsSinceEpoch(pausedAt_).toString(QStringLiteral("HH:mm:ss")), Now());
        tell(QString());
    };
    capture_.start(settings_.rate, std::move(events));
}

// Each block completed is a row at once; the views are painted by the refresh.
void BandScopeWindow::samplesArrived(std::span<const float> samples) {
    const double rate = capture_.rate();
    // The device may run at another rate than the settings asked for, which changes the width of a
    // bin: 4096 points are 11.72 Hz apart at 48000 and 10.77 Hz at 44100. The span is then fitted
    // to the new top frequency, and the old rows go because their bins no longer match the scale.
    if (std::abs(rate / settings_.dsp.size - scene_.binHz) > 1e-9) {
        scene_.binHz = rate / settings_.dsp.size;
        setSpan(PannedSpan(scene_.span, 0, topAudio()));
        waterfall_->clearRows();
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // One push may complete several blocks or none. Rows of the same push share one time, and a
    // waiting gap mark goes to the first of them alone.
    analyser_->push(samples, rate, [this, now](std::span<const float> levels) {
        waterfall_->addRow(levels, now, nextMark_);
        nextMark_.clear();
        ++rowsDrawn_;
        fresh_ = true;
    });
    // The rows in hand are painted at once, or as soon as the last paint is a refresh's time ago.
    if (fresh_ && !refresh_.isActive()) {
        // The wait is what remains of 16 ms since the last paint: 5 ms ago gives 11 ms, 40 ms ago
        // gives 0. The upper clamp keeps the wait at 16 ms should the system clock have been set
        // back.
        const qint64 since = QDateTime::currentMSecsSinceEpoch() - lastRefresh_;
        refresh_.start(static_cast<int>(std::clamp<qint64>(kRefreshMs - since, 0, kRefreshMs)));
    }
}

void BandScopeWindow::refresh() {
    if (!fresh_) {
        return;
    }
    fresh_ = false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The levels move before the waterfall is asked to paint. The first refresh has no earlier one
    // to measure from and passes 0 seconds.
    followLevels(lastRefresh_ > 0 ? (now - lastRefresh_) / 1000.0 : 0);
    lastRefresh_ = now;
    waterfall_->update();
    ++repaints_;
    // The averaged trace moves slowly: half the waterfall's pace is enough for it.
    if (now - lastTrace_ >= kTraceMs) {
        // With refreshes 16 ms apart, every second one gets here.
        lastTrace_ = now;
        spectrum_->setTraces(analyser_->average(), analyser_->peak());
        spectrum_->update();
    }
}

// The strongest of the bins shown sets the top, and their floor (the fifth quantile, no lower than a
// quiet input's) the bottom, as far down as the widest range reaches; the levels move towards them
// within about a second so the picture does not flicker.
void BandScopeWindow::followLevels(double seconds) {
    if (!settings_.autoLevels) {
        return;
    }
    const std::vector<float>& average = analyser_->average();
    // Turns the span into bin numbers, held within the bins there are. With 10 Hz bins, 300 to
    // 3000 Hz is bins 30 to 300; the +1 below includes the last, which makes 271.
    const auto first = static_cast<std::size_t>(std::clamp(scene_.span.low / scene_.binHz, 0.0, average.size() - 1.0));
    const auto last = static_cast<std::size_t>(std::clamp(scene_.span.high / scene_.binHz, 0.0, average.size() - 1.0));
    std::vector<float> shown(average.begin() + static_cast<std::ptrdiff_t>(first),
                             average.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    const double top = *std::max_element(shown.begin(), shown.end()) + kPeakMarginDb;
    // nth_element only puts the right value at this place and shuffles the rest, which is why it
    // works on the copy `shown` and leaves the analyser's average in order. Of 271 bins it is the
    // one at index 54 counted from the quietest.
    const auto fifth = shown.begin() + static_cast<std::ptrdiff_t>(shown.size() / 5);
    std::nth_element(shown.begin(), fifth, shown.end());
    const double floor = std::max<double>(*fifth, kQuietestDb);
    // Dividing by 0.88 leaves 12 % of the range below the floor. With the strongest bin at -40 dB
    // the top is -30; a floor of -120 gives 90 / 0.88, about 102 dB, so the bottom lies near -132,
    // some 12 dB under the floor.
    const double range = std::clamp((top - floor) / (1 - kFloorShare), kLeastRangeDb, kMostRangeDb);
    // The share of the way to go now: after 16 ms about 1.6 %, and after a second of such steps
    // about 63 %. The first time it is 1, so the levels are right at once.
    const double weight = levelsKnown_ ? 1 - std::exp(-seconds / kFollowSeconds) : 1;
    levelsKnown_ = true;
    scene_.rangeDb += weight * (range - scene_.rangeDb);
    scene_.topDb += weight * (top - scene_.topDb);
    // Compared with the levels last drawn, not the last step, so that many small steps add up to a
    // redraw in the end. levelsChanged takes over the new levels as the drawn ones.
    if (std::abs(scene_.topDb - drawnTopDb_) > kRedrawAfterDb || std::abs(scene_.rangeDb - drawnRangeDb_) > kRedrawAfterDb) {
        levelsChanged();
    }
}

// The spin boxes show the levels in use; they take the operator's only without Auto.
void BandScopeWindow::levelsChanged() {
    // Without the blockers setValue would report a change; with Auto off the handlers would take
    // the rounded figure as a new setting and call this method again.
    const QSignalBlocker topBlocked(top_);
    const QSignalBlocker rangeBlocked(range_);
    top_->setValue(static_cast<int>(std::lround(scene_.topDb)));
    range_->setValue(static_cast<int>(std::lround(scene_.rangeDb)));
    top_->setEnabled(!settings_.autoLevels);
    range_->setEnabled(!settings_.autoLevels);
    drawnTopDb_ = scene_.topDb;
    drawnRangeDb_ = scene_.rangeDb;
    viewChanged();
    keepSettings();
}

void BandScopeWindow::viewChanged() {
    waterfall_->redraw();
    spectrum_->redraw();
}

void BandScopeWindow::setSpan(const AudioSpan& span) {
    // An unchanged span ends here, which spares a redraw when panning or zooming has reached its
    // limit.
    if (span == scene_.span) {
        return;
    }
    scene_.span = span;
    // Only noted here, as a drag passes through many spans; the next keepSettings writes it, and
    // closeEvent calls that.
    settings_.span = span;
    viewChanged();
}

void BandScopeWindow::dspChanged() {
    ScopeDspSettings dsp;
    // A list without a selection has index -1; the max turns that into the first entry rather than
    // reading before the array.
    dsp.size = kSizes[std::max(size_->currentIndex(), 0)];
    dsp.window = static_cast<WindowShape>(std::max(window_->currentIndex(), 0));
    dsp.overlapPercent = kOverlaps[std::max(overlap_->currentIndex(), 0)];
    dsp.averageSeconds = kAverages[std::max(average_->currentIndex(), 0)];
    dsp.peakHold = peakHold_->isChecked();
    // Choosing the same entry again must not cost the averages and peaks gathered so far, which go
    // with the old analyser.
    if (dsp == settings_.dsp) {
        return;
    }
    const bool newSize = dsp.size != settings_.dsp.size;
    settings_.dsp = dsp;
    analyser_ = std::make_unique<ScopeAnalyser>(dsp);
    // The analyser that supplied the earlier traces has just been destroyed, so the spectrum gets
    // the new one's at once instead of waiting for the next refresh.
    spectrum_->setTraces(analyser_->average(), analyser_->peak());
    if (newSize) {
        // The sample rate is twice the top frequency: 48000 / 8192 makes bins of 5.86 Hz. Rows of
        // the old size have other bins and cannot stay; a new window, overlap or average keeps
        // them.
        scene_.binHz = topAudio() * 2 / dsp.size;
        waterfall_->clearRows();
    }
    keepSettings();
}

// The scale follows the radio: mode, receive frequency, RIT; the passband its filters and slope tune.
void BandScopeWindow::radioChanged() {
    const ScopeRadioState& radio = radio_.state();
    // Copies the three values that decide the scale's look. Comparing them before and after keeps
    // a report from the radio that changes none of them from redrawing both views; the line of
    // text is renewed regardless.
    const auto shown = [this] { return std::tuple(scene_.mapping, scene_.passband, scene_.pitch); };
    const auto before = shown();
    scene_.mode = radio.mode;
    scene_.receive = radio.receive();
    // Without a receive frequency there is no mapping, and the axis falls back to audio
    // frequencies.
    scene_.mapping = scene_.receive ? MappingFor(radio.mode, *scene_.receive, scene_.pitches) : std::nullopt;
    scene_.passband = radio.filters ? Passband(radio.mode, *radio.filters, scene_.pitches) : std::nullopt;
    const std::optional<ModePlacement> placement = PlacementOf(radio.mode);
    scene_.pitch = placement && placement->tunable ? std::optional<double>(scene_.pitches.of(placement->pitch))
                                                   : std::nullopt;
    showRadioLine();
    if (shown() != before) {
        viewChanged();
    }
}

void BandScopeWindow::showRadioLine() {
    const ScopeRadioState& radio = radio_.state();
    QStringList parts;
    if (!radio.linked) {
        parts << QStringLiteral("The radio is not linked");
    }
    // A mapping is made only from a known receive frequency, so the other branch may read
    // scene_.receive without asking again.
    if (!scene_.mapping) {
        parts << QStringLiteral("the axis shows audio frequencies until the radio reports its mode and frequency");
    } else {
        parts << QStringLiteral("%1  %2  %3 kHz")
                     .arg(ScopeModeText(radio.mode), SourceText(radio.source),
                          QString::fromStdString(KiloHertz(static_cast<double>(*scene_.receive), 3)));
        if (radio.rit) {
            parts.last() += QStringLiteral(" (RIT %1 Hz)").arg(radio.ritOffset);
        }
    }
    if (scene_.passband) {
        parts << QStringLiteral("passband %1 - %2").arg(QString::number(scene_.passband->low, 'f', 0), ScopeHertz(scene_.passband->high));
    } else if (radio.filters) {
        parts << QStringLiteral("the filters %1/%2 are not ones Tavik knows").arg(radio.filters->code883).arg(radio.filters->code455);
    }
    if (scene_.pitch) {
        parts << QStringLiteral("pitch %1").arg(ScopeHertz(*scene_.pitch));
    }
    radioLine_->setText(parts.join(QStringLiteral("  |  ")));
}

// Shows the frequency under the pointer, as the radio's when there is a mapping and as audio
// otherwise, with the level added where the spectrum has one. No position clears the text.
void BandScopeWindow::showReadout(std::optional<double> audio) {
    if (!audio) {
        readout_->clear();
        return;
    }
    QString text = scene_.mapping ? QString::fromStdString(KiloHertz(scene_.mapping->rfAt(*audio), 3)) + QStringLiteral(" kHz")
                                  : ScopeHertz(*audio);
    if (const std::optional<float> level = spectrum_->levelAt(*audio)) {
        text += QStringLiteral("   %1 dBFS").arg(static_cast<double>(*level), 0, 'f', 1);
    }
    readout_->setText(text);
}

void BandScopeWindow::tell(const QString& text) {
    // A click's notice may still be counting down; stopping its timer keeps it from wiping the
    // text set now. tellAboutClick starts the timer again after this for its own text.
    clickNotice_.stop();
    notice_->setText(text);
}

void BandScopeWindow::tellAboutClick(const QString& text) {
    tell(text);
    clickNotice_.start();
}

QString BandScopeWindow::notice() const {
    return notice_->text();
}

// Nothing goes to the radio when the scope cannot know where the signal would land.
void BandScopeWindow::tuneTo(double audio) {
    // The plan is worked out from the averaged power and holds either the VFO and its shift or the
    // reason for refusing, which is shown as a click notice. After a shift the radio's answer is
    // reported the same way, through the callback.
    const std::variant<ScopeClickShift, QString> plan =
        PlanScopeClick(radio_.state(), scene_.pitches, analyser_->averagePower(), scene_.binHz, settings_.dsp.window, audio);
    if (const auto* refusal = std::get_if<QString>(&plan)) {
        tellAboutClick(*refusal);
        return;
    }
    const ScopeClickShift retune = std::get<ScopeClickShift>(plan);
    radio_.shiftVfo(retune.vfo, retune.shift,
                    [this, vfo = retune.vfo](const ScopeTune& tune) { tellAboutClick(ScopeTuneText(tune, vfo)); });
}

void BandScopeWindow::keepSettings() {
    WriteScopeSettings(parts_.settings, settings_);
}

void BandScopeWindow::print() {
    // Both the print and the copy take the splitter, so the picture holds the spectrum and
    // waterfall without the controls and text lines.
    PrintWidget(parts_.dialogs, *split_);
}

void BandScopeWindow::copy() {
    QApplication::clipboard()->setImage(split_->grab().toImage());
}

void BandScopeWindow::closeEvent(QCloseEvent* event) {
    // Ends the capture first, so no more samples are asked for while the window closes.
    // keepSettings then puts the last span among the program's values before saveSettings is
    // called to store them.
    capture_.stop();
    keepSettings();
    // The function may be left empty by whoever builds the window, and calling an empty one would
    // throw.
    if (parts_.saveSettings) {
        parts_.saveSettings();
    }
    QWidget::closeEvent(event);
}
