// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveParmWindow.h"

#include "AudioCapture.h"
#include "AudioCapture.h"
#include "Twips.h"
#include "WindowControls.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

WaveParmWindow::WaveParmWindow(WaveFormat& wave, AudioCapture& capture) : wave_(wave), opened_(wave) {
    SetUpToolWindow(*this, "WaveParm", "Wave Recorder Parameters", 2880, 2400, 4455, 2280);
    createControls();
    enableChoices(false);
    capture.GetWaveInCaps(this, [this](const std::optional<WaveInCaps>& caps) { answered(caps); });
}

void WaveParmWindow::enableChoices(bool enabled) {
    for (QRadioButton* button : {rate44100_, rate22050_, rate11025_, bits16_, bits8_, stereo_, mono_}) {
        button->setEnabled(enabled);
    }
    ok_->setEnabled(enabled);
}

// The opening selection runs the click handlers, so a saved format the device lacks steps down.
void WaveParmWindow::answered(const std::optional<WaveInCaps>& caps) {
    const WaveFormat& wave = wave_;
    if (caps) {
        caps_ = *caps;
    } else {
        caps_.FormatMask = FormatBit(wave.SamplesPerSec, wave.BitsPerSample, wave.Channels);
    }
    enableChoices(true);
    showFormat();
    limitToDevice();
}

void WaveParmWindow::createControls() {
    QGroupBox* rate = AddFrame(this, "Rate", "Rate", TwipsRect(120, 120, 1215, 1215));
    rate44100_ = AddOption(rate, "Rate44100", "44,100", TwipsRect(120, 240, 975, 255));
    rate22050_ = AddOption(rate, "Rate22050", "22,050", TwipsRect(120, 540, 975, 255));
    rate11025_ = AddOption(rate, "Rate11025", "11,025", TwipsRect(120, 840, 975, 255));
    QGroupBox* bits = AddFrame(this, "Bits", "Bits", TwipsRect(1440, 120, 975, 1215));
    bits16_ = AddOption(bits, "Bits16", "16", TwipsRect(120, 240, 735, 255));
    bits8_ = AddOption(bits, "Bits8", "8", TwipsRect(120, 540, 735, 255));
    QGroupBox* channels = AddFrame(this, "Channels", "Number of Channels", TwipsRect(2520, 120, 1815, 1215));
    stereo_ = AddOption(channels, "Stereo", "Stereo", TwipsRect(120, 240, 1095, 255));
    mono_ = AddOption(channels, "Mono", "Mono", TwipsRect(120, 540, 1095, 255));
    ok_ = AddButton(this, "OK", "OK", TwipsRect(1680, 1560, 1095, 375));
    for (QRadioButton* button : {rate44100_, rate22050_, rate11025_, bits16_, bits8_, stereo_, mono_}) {
        connect(button, &QRadioButton::clicked, this, [this, button] { handle(button); });
    }
    connect(ok_, &QPushButton::clicked, this, &WaveParmWindow::OK);
}

void WaveParmWindow::showFormat() {
    const WaveFormat wave = wave_;
    select(wave.Channels == 1 ? mono_ : stereo_);
    select(wave.BitsPerSample == 8 ? bits8_ : bits16_);
    select(wave.SamplesPerSec == 11025 ? rate11025_ : wave.SamplesPerSec == 22050 ? rate22050_ : rate44100_);
}

// What the device cannot take is disabled and the selection moved off it, in this order.
void WaveParmWindow::limitToDevice() {
    // Width and channel count are settled before the rates, so a rate reached below is tested with
    // the final combination.
    if (lacks(kAny16Bit)) {
        bits16_->setEnabled(false);
        select(bits8_);
    }
    if (lacks(kAnyStereo)) {
        stereo_->setEnabled(false);
        select(mono_);
    }
    // The highest rate goes first, so a selection pushed down to 22050 can be pushed on to 11025
    // by the next test.
    if (lacks(kAny44100)) {
        withdrawRate(rate44100_, rate22050_);
    }
    if (lacks(kAny22050)) {
        withdrawRate(rate22050_, rate11025_);
    }
}

void WaveParmWindow::withdrawRate(QRadioButton* rate, QRadioButton* lower) {
    if (rate->isChecked()) {
        select(lower);
    }
    rate->setEnabled(false);
}

void WaveParmWindow::select(QRadioButton* button) {
    button->setChecked(true);
    handle(button);
}

void WaveParmWindow::handle(QRadioButton* button) {
    if (button == rate11025_) {
        Rate11025();
    } else if (button == rate22050_) {
        Rate22050();
    } else if (button == rate44100_) {
        Rate44100();
    } else if (button == bits8_) {
        Bits8();
    } else if (button == bits16_) {
        Bits16();
    } else if (button == mono_) {
        Mono();
    } else if (button == stereo_) {
        Stereo();
    }
}

std::uint32_t FormatBit(int rate, int bits, int channels) {
    // Within a rate's four bits: mono 8-bit, stereo 8-bit, mono 16-bit, stereo 16-bit.
    const int shift = rate == 44100 ? 8 : rate == 22050 ? 4 : 0;
    const int format = (channels == 2 ? 1 : 0) + (bits == 16 ? 2 : 0);
    return 1u << (shift + format);
}

std::uint32_t WaveParmWindow::selectedFormatBit(int rate) const {
    return FormatBit(rate, bits16_->isChecked() ? 16 : 8, stereo_->isChecked() ? 2 : 1);
}

void WaveParmWindow::Rate11025() {
    wave_.SamplesPerSec = 11025;
}

void WaveParmWindow::Rate22050() {
    wave_.SamplesPerSec = 22050;
    if (lacks(selectedFormatBit(22050))) {
        select(rate11025_);
    }
}

void WaveParmWindow::Rate44100() {
    wave_.SamplesPerSec = 44100;
    if (lacks(selectedFormatBit(44100))) {
        select(rate22050_);
    }
}

void WaveParmWindow::Bits8() {
    wave_.BitsPerSample = 8;
}

void WaveParmWindow::Bits16() {
    wave_.BitsPerSample = 16;
    stepDownRates();
}

void WaveParmWindow::Mono() {
    wave_.Channels = 1;
}

void WaveParmWindow::Stereo() {
    wave_.Channels = 2;
    stepDownRates();
}

void WaveParmWindow::stepDownRates() {
    if (rate44100_->isChecked() && lacks(selectedFormatBit(44100))) {
        select(rate22050_);
    }
    // If the step above already went through to 11025, the 22050 button is no longer checked and
    // this does nothing.
    if (rate22050_->isChecked() && lacks(selectedFormatBit(22050))) {
        select(rate11025_);
    }
}

void WaveParmWindow::OK() {
    WaveFormat& wave = wave_;
    wave.BlockAlign = static_cast<std::int16_t>(std::lround(wave.BitsPerSample / 8.0 * wave.Channels));
    wave.AvgBytesPerSec = wave.BlockAlign * wave.SamplesPerSec;
    accepted_ = true;
    close();
}

// Without OK the format is as it was when the window opened; either way the displays may open again.
void WaveParmWindow::closeEvent(QCloseEvent* event) {
    if (!accepted_) {
        wave_ = opened_;
    }
    QWidget::closeEvent(event);
}

