#pragma once

#include "radio/CatFormat.h"
#include "radio/RadioState.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QPushButton;
class QScrollBar;
class RadioLink;
struct Program;

// What the VFO A and VFO B windows share: a frequency box with the five most recently saved
// frequencies, a tuning bar that works coarse (3 kHz a unit over the whole range) or fine (10 Hz a unit
// about a centre), "Fine Tune" and "SAVE". The window asks the service pass to send a frequency and to
// read the VFO back; RefreshVfo shows what the radio reports.
class VfoWindow : public QWidget {
public:
    // A place in twips.
    struct Box {
        int left;
        int top;
        int width;
        int height;
    };
    // What tells the two windows apart: the VFO with its fields of RadioState, and the layout.
    struct Design {
        cat::Vfo vfo;
        Frequency RadioState::*freq;
        Frequency RadioState::*centre;
        std::int16_t RadioState::*typing;
        Frequency RadioState::*setFreq;
        std::int16_t RadioState::*setFreqRequest;
        std::int16_t RadioState::*refreshRequest;
        const char* name;
        const char* caption;
        Box window;
        Box label;
        Box fineTune;
        Box save;
        bool showsWhileDragging;  // the box follows the thumb during a drag
        bool keepsBarFrequency;   // a bar move becomes the VFO's frequency field
    };

    // Writes the frequency into the box with digit-group commas.
    void ShowFrequency(Frequency hz);
    // Asks the next service pass to send the frequency.
    void RequestFrequency(Frequency hz);
    // Reads the VFO and shows it, unless the window is hidden or the operator is typing in the box.
    void RefreshVfo(RadioLink& link);

protected:
    VfoWindow(Program& program, const Design& design);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Frequency& freq() { return radio_.*design_.freq; }
    Frequency& centre() { return radio_.*design_.centre; }
    std::int16_t& typing() { return radio_.*design_.typing; }
    bool fine() const;
    void addControls();
    void connectHandlers();

    void FrequencyChosen(bool enter);
    void BarChanged(int value);
    void BarDragged(int value);
    void FineTuneClicked(bool on);
    void SaveClicked();
    Frequency barFrequency(int value);
    void setBar(int value);
    bool boxKey(const QKeyEvent& key);

    RadioState& radio_;
    const Design design_;
    QComboBox* frequency_ = nullptr;
    QScrollBar* bar_ = nullptr;
    QCheckBox* fineTune_ = nullptr;
    QPushButton* save_ = nullptr;
    bool updating_ = false;  // Updating: the window sets its own bar, which its change handler ignores
    bool watchingExposure_ = false;
};

// Shifts VFO A (vfo 0) or VFO B (any other value) by `offset` Hz outside the service pass: reads the
// VFO and sends the sum. Retunes only from a well-formed answer; a failure changes nothing.
void OffsetVfo(RadioLink& link, int vfo, std::int16_t offset);
