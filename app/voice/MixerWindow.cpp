// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixerWindow.h"

#include "ElidedBoxes.h"
#include "platform/AudioMixer.h"
#include "platform/Dialogs.h"
#include "Twips.h"
#include "WindowControls.h"
#include "platform/SoundFault.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

namespace {

// Twice this is 65534, so a doubled slider value always fits the 16 bits of one channel.
constexpr int kSliderMax = 32767;

QString EntryOf(const MixerDevice& device) {
    const QString kind = device.kind == MixerDevice::Kind::Output ? QStringLiteral("Output") : QStringLiteral("Input");
    return kind + QStringLiteral(": ") + QString::fromStdString(device.description);
}

}  // namespace

MixerWindow::MixerWindow(AudioMixer& mixer, Dialogs& dialogs) : mixer_(mixer), dialogs_(dialogs) {
    SetUpToolWindow(*this, "Mixer", "Mixer", 3876, 3408, 3312, 1188);
    server_.setMaxThreadCount(1);
    createControls();
    listDevices();
}

MixerWindow::~MixerWindow() {
    // The jobs use this window's mutex and pending setting, so they must finish before the members
    // are destroyed.
    server_.waitForDone();
}

void MixerWindow::createControls() {
    Gang_ = AddCheck(this, "Gang", "Gang", TwipsRect(2520, 120, 855, 255));
    LeftVol_ = AddBar(this, "LeftVol", TwipsRect(120, 600, 2295, 255), 0, kSliderMax, 100, 1000);
    RightVol_ = AddBar(this, "RightVol", TwipsRect(120, 840, 2295, 255), 0, kSliderMax, 100, 1000);
    InputCbx_ = Place(new ElidedComboBox(this), "InputCbx", TwipsRect(120, 120, 2295, 300));
    InputCbx_->view()->setMinimumWidth(Twips(5400));
    RightLabel_ = AddLabel(this, "RightLabel", QStringLiteral("Right"), TwipsRect(2520, 840, 735, 255));
    LeftLabel_ = AddLabel(this, "LeftLabel", QStringLiteral("Left"), TwipsRect(2520, 600, 615, 255));
    // The activated signal comes only from the operator's choice, not from setCurrentIndex, which
    // is why showDevices calls InputCbxClick itself.
    connect(InputCbx_, &QComboBox::activated, this, &MixerWindow::InputCbxClick);
    connect(LeftVol_, &QScrollBar::valueChanged, this, &MixerWindow::LeftVolChange);
    connect(RightVol_, &QScrollBar::valueChanged, this, &MixerWindow::RightVolChange);
    connect(Gang_, &QCheckBox::clicked, this, &MixerWindow::GangClick);
}

void MixerWindow::listDevices() {
    QPointer<MixerWindow> window(this);
    AudioMixer& mixer = mixer_;
    server_.start([window, &mixer] {
        MixerListing listing = mixer.devices();
        QMetaObject::invokeMethod(
            window.data(),
            [window, listing = std::move(listing)]() mutable {
                if (!window) {
                    return;
                }
                window->showDevices(std::move(listing.devices));
                if (listing.failure) {
                    TellSoundFault(window->dialogs_, *listing.failure,
                                   QStringLiteral("while the Mixer asked for the sound devices"));
                }
            },
            Qt::QueuedConnection);
    });
}

// Opening selects the last output.
void MixerWindow::showDevices(std::vector<MixerDevice> devices) {
    devices_ = std::move(devices);
    InputCbx_->clear();
    // Stays -1 without an output, which leaves the box unselected and no volume read.
    int lastOutput = -1;
    for (std::size_t k = 0; k < devices_.size(); ++k) {
        InputCbx_->addItem(EntryOf(devices_[k]));
        if (devices_[k].kind == MixerDevice::Kind::Output) {
            lastOutput = static_cast<int>(k);
        }
    }
    InputCbx_->setCurrentIndex(lastOutput);
    if (lastOutput >= 0) {
        InputCbxClick();
    }
}

void MixerWindow::InputCbxClick() {
    const int index = InputCbx_->currentIndex();
    if (index < 0 || index >= static_cast<int>(devices_.size())) {
        return;
    }
    const MixerDevice device = devices_[static_cast<std::size_t>(index)];
    QPointer<MixerWindow> window(this);
    AudioMixer& mixer = mixer_;
    server_.start([window, &mixer, device] {
        const std::optional<std::uint32_t> word = mixer.volume(device);
        QMetaObject::invokeMethod(
            window.data(),
            [window, word, device] {
                if (window && word && window->InputCbx_->currentIndex() >= 0 &&
                    window->devices_[static_cast<std::size_t>(window->InputCbx_->currentIndex())] == device) {
                    window->showVolume(*word, device.separateChannels);
                }
            },
            Qt::QueuedConnection);
    });
}

// The device's levels shown as they are: the right slider first, then the left.
void MixerWindow::showVolume(std::uint32_t word, bool separateChannels) {
    // setValue runs the change handlers at once, and this flag makes them return before they send
    // the reading back. A word of 0x80004000 sets the right slider to 16384 and the left to 8192.
    mirroring_ = true;
    RightVol_->setValue(static_cast<int>((word >> 16) / 2));
    LeftVol_->setValue(static_cast<int>((word & 0xFFFF) / 2));
    mirroring_ = false;
    RightVol_->setVisible(separateChannels);
    Gang_->setVisible(separateChannels);
    RightLabel_->setVisible(separateChannels);
    LeftLabel_->setText(separateChannels ? QStringLiteral("Left") : QStringLiteral("Volume"));
}

void MixerWindow::LeftVolChange() {
    if (mirroring_) {
        return;
    }
    if (Gang_->isChecked()) {
        // With Gang on, moving left to 500 sets right to 500, whose handler sets left to 500
        // again. That is no change and raises no signal, so the chain stops and ApplyVolume runs
        // once.
        RightVol_->setValue(LeftVol_->value());
    }
    ApplyVolume();
}

// Ganged, the left slider follows and its handler sends both.
void MixerWindow::RightVolChange() {
    if (mirroring_) {
        return;
    }
    if (!Gang_->isChecked()) {
        ApplyVolume();
    } else {
        LeftVol_->setValue(RightVol_->value());
    }
}

// Ganging copies the left value to the right slider and sends nothing by itself.
void MixerWindow::GangClick() {
    if (Gang_->isChecked()) {
        RightVol_->setValue(LeftVol_->value());
    }
}

void MixerWindow::ApplyVolume() {
    const int index = InputCbx_->currentIndex();
    if (index < 0 || index >= static_cast<int>(devices_.size())) {
        return;
    }
    // The left channel takes the low half and the right the high half: sliders at 1000 and 2000
    // give 2000 and 4000, or 0x0FA007D0.
    const std::uint32_t word = static_cast<std::uint32_t>(2 * LeftVol_->value()) |
                               (static_cast<std::uint32_t>(2 * RightVol_->value()) << 16);
    {
        const std::lock_guard lock(pendingMutex_);
        // Replaces a setting not yet sent. If a job is already running it will pick this one up,
        // so no second job is started.
        pending_.emplace(devices_[static_cast<std::size_t>(index)], word);
        if (sending_) {
            return;
        }
        sending_ = true;
    }
    sendPending();
}

// On the server's thread: the newest volume set, and again while the operator moved on meanwhile.
void MixerWindow::sendPending() {
    AudioMixer& mixer = mixer_;
    server_.start([this, &mixer] {
        for (;;) {
            std::pair<MixerDevice, std::uint32_t> next;
            {
                const std::lock_guard lock(pendingMutex_);
                if (!pending_) {
                    sending_ = false;
                    return;
                }
                next = std::move(*pending_);
                pending_.reset();
            }
            mixer.setVolume(next.first, next.second);
        }
    });
}

bool MixerWindow::settled() const {
    const std::lock_guard lock(pendingMutex_);
    // pending_ is already empty while setVolume is still at work, so sending_ has to be checked as
    // well.
    return !sending_ && !pending_;
}
