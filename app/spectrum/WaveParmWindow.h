// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WaveFormat.h"
#include "platform/WaveIn.h"

#include <QWidget>

#include <optional>

class AudioCapture;
class QPushButton;
class QRadioButton;

// "Wave Recorder Parameters": the capture's rate, sample width and channel count, limited to the
// formats the sound input reports. The window opens at once with its choices disabled, and fills them
// when the device has answered beside the interface; a device that does not answer leaves the formats it
// gave before in this run, or, never heard, only the saved format. Each choice writes its field of the
// program's WaveFormat at once, stepping the rate down where the device lacks the format; OK derives
// BlockAlign and AvgBytesPerSec. While it is open the Spectrum menu's displays are disabled; closing it
// without OK restores the format it opened with.
class WaveParmWindow : public QWidget {
public:
    static constexpr char kName[] = "WaveParm";

    WaveParmWindow(WaveFormat& wave, AudioCapture& capture);

    // Capability bits of the device's formats.
    static constexpr std::uint32_t kAny16Bit = 0x0CCC;
    static constexpr std::uint32_t kAnyStereo = 0x0AAA;
    static constexpr std::uint32_t kAny44100 = 0x0F00;
    static constexpr std::uint32_t kAny22050 = 0x00F0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void enableChoices(bool enabled);
    void showFormat();
    // The device's answer, or nothing when it was never heard.
    void answered(const std::optional<WaveInCaps>& caps);
    void limitToDevice();
    // A rate the device has no format at: the selection moves off it to `lower`, and it is disabled.
    void withdrawRate(QRadioButton* rate, QRadioButton* lower);
    // Selects `button` as the program does: its click handler runs.
    void select(QRadioButton* button);
    void handle(QRadioButton* button);

    void Rate11025();
    void Rate22050();
    void Rate44100();
    void Bits8();
    void Bits16();
    void Mono();
    void Stereo();
    void OK();
    // Steps down from 44100 and then from 22050 Hz where the format of the selected width and channel
    // count is missing.
    void stepDownRates();
    // The capability bit at `rate` for the selected width and channel count.
    std::uint32_t selectedFormatBit(int rate) const;
    bool lacks(std::uint32_t bits) const { return (caps_.FormatMask & bits) == 0; }

    WaveFormat& wave_;
    WaveFormat opened_;
    WaveInCaps caps_;
    bool accepted_ = false;
    QRadioButton* rate44100_ = nullptr;
    QRadioButton* rate22050_ = nullptr;
    QRadioButton* rate11025_ = nullptr;
    QRadioButton* bits16_ = nullptr;
    QRadioButton* bits8_ = nullptr;
    QRadioButton* stereo_ = nullptr;
    QRadioButton* mono_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// The capability bit of a format (rate, width and channel count).
std::uint32_t FormatBit(int rate, int bits, int channels);
