// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioMixer.h"

#include <QThreadPool>
#include <QWidget>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollBar;
class AudioMixer;
class Dialogs;

// "Mixer": the left and right volumes of one of the sound server's devices, its outputs first and then
// its inputs, with Gang to move both together. A slider value v is the channel level 2 x v. The sliders
// show the device's volumes as read, sending nothing back; only the operator's moves set them. The
// server is asked beside the interface, and a move made while a setting is on its way replaces it.
class MixerWindow : public QWidget {
public:
    static constexpr char kName[] = "Mixer";

    MixerWindow(AudioMixer& mixer, Dialogs& dialogs);
    ~MixerWindow() override;

    // The devices as listed, once the server has answered.
    const std::vector<MixerDevice>& listed() const { return devices_; }
    // Whether every volume the window sent has been set.
    bool settled() const;

private:
    void createControls();
    void listDevices();
    void showDevices(std::vector<MixerDevice> devices);
    void InputCbxClick();
    void showVolume(std::uint32_t word, bool separateChannels);
    void LeftVolChange();
    void RightVolChange();
    void GangClick();
    void ApplyVolume();
    void sendPending();

    AudioMixer& mixer_;
    Dialogs& dialogs_;
    QCheckBox* Gang_ = nullptr;
    QScrollBar* LeftVol_ = nullptr;
    QScrollBar* RightVol_ = nullptr;
    QComboBox* InputCbx_ = nullptr;
    QLabel* RightLabel_ = nullptr;
    QLabel* LeftLabel_ = nullptr;
    std::vector<MixerDevice> devices_;
    bool mirroring_ = false;  // the sliders are set from the device, not by the operator
    QThreadPool server_;
    mutable std::mutex pendingMutex_;
    std::optional<std::pair<MixerDevice, std::uint32_t>> pending_;  // the next volume to set
    bool sending_ = false;
};
