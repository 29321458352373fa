// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radio/CatFormat.h"
#include "radio/RadioRequest.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QPushButton;
class QScrollBar;
class RadioModel;
class RequestPort;
class Settings;

// The saved frequencies as the settings file holds them, newest first: the first five entries that read
// as frequencies, as they were typed.
QStringList SavedFrequencies(const QStringList& stored);

// The "VFO A" and "VFOB" windows, one for each VFO: a frequency box with the five most recently saved
// frequencies, a tuning bar that works coarse (3 kHz a unit over the whole range) or fine (10 Hz a unit
// about a centre), "Fine Tune" and "SAVE". The window asks the service pass to send a frequency and to
// read the VFO back; it shows the model's frequency of its VFO without sending it back. The saved
// frequencies and Fine Tune are kept in the settings file under the window's name, as they change, and
// come back when the window opens. The two differ in their layout, and VFO B's box follows its bar only
// when the bar's value changes.
class VfoWindow : public QWidget {
public:
    static constexpr char kVfoAName[] = "VFOA";
    static constexpr char kVfoBName[] = "VFOB";
    static const char* NameOf(cat::Vfo vfo) { return vfo == cat::Vfo::A ? kVfoAName : kVfoBName; }

    // A place in twips.
    struct Box {
        int left;
        int top;
        int width;
        int height;
    };
    // What tells the two windows apart: the VFO with its panel, and the layout.
    struct Design {
        cat::Vfo vfo;
        request::Panel shown;  // the panel the service pass reads while the window is shown
        const char* name;
        const char* caption;
        Box window;
        Box label;
        Box fineTune;
        Box save;
        bool showsWhileDragging;  // the box follows the thumb during a drag
        bool keepsBarFrequency;   // a bar move becomes the VFO's frequency
    };

    VfoWindow(cat::Vfo vfo, RadioModel& model, RequestPort& port, Settings& settings);

    // Writes the frequency into the box with digit-group commas.
    void ShowFrequency(Frequency hz);
    // Asks the next service pass to send the frequency.
    void RequestFrequency(Frequency hz);
    // The VFO's frequency as the radio reported it, unless the operator is typing in the box or has
    // asked for another frequency since.
    void RefreshVfo(Frequency hz, quint64 appliedThrough);

    // The frequency the window stands for, and the centre of the fine bar.
    Frequency Freq() const { return freq_; }
    Frequency Centre() const { return centre_; }
    bool Typing() const { return typing_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fine() const;
    void addControls();
    void connectHandlers();
    void restoreSaved();
    void keep(const char* key, const QVariant& value);

    void FrequencyChosen(bool enter);
    void BarChanged(int value);
    void BarDragged(int value);
    void FineTuneClicked(bool on);
    void SaveClicked();
    Frequency barFrequency(int value) const;
    void setBar(int value);
    // Fine: the bar about the centre, now the VFO's frequency; coarse: at the frequency's 3 kHz step.
    void setFineBar(bool on);
    void setTyping(bool typing);
    void requestRefresh();
    bool boxKey(const QKeyEvent& key);

    RadioModel& model_;
    RequestPort& port_;
    Settings& settings_;
    const Design design_;
    QComboBox* frequency_ = nullptr;
    QScrollBar* bar_ = nullptr;
    QCheckBox* fineTune_ = nullptr;
    QPushButton* save_ = nullptr;
    Frequency freq_ = 0;
    Frequency centre_ = 0;
    bool typing_ = false;  // the operator edits the box, which the radio's read-back then leaves alone
    bool watchingExposure_ = false;
    std::uint64_t lastRequest_ = 0;
};
