// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
struct MessageSlot;
class Configuration;
class Dialogs;
class VoiceKeyer;

// "Voice": the three voice messages (the station ID and two others), each a WAV file, whether it keys
// the transmitter, and a Play button; for the ID also its interval in minutes and whether it is offered.
// A right click on a file box chooses the file.
class VoiceWindow : public QWidget {
public:
    static constexpr char kName[] = "Voicefrm";

    VoiceWindow(Configuration& configuration, VoiceKeyer& keyer, Dialogs& dialogs);

    // The slots as the window numbers them: 1 the ID, 2 and 3 the messages.
    static constexpr int kSlots = 3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SlotControls {
        QLineEdit* file = nullptr;
        QCheckBox* key = nullptr;
    };

    void createControls();
    void showSlots();
    MessageSlot& slot(int number) const;
    void KeyClick(int number);
    void EnableClick();
    void IntervalChange();
    void chooseFile(int number);
    void saveSlots();
    void PlayClick(int number);
    // The stored full path while the box shows its name; what the box says once it was typed over.
    QString fileToPlay(int number) const;

    Configuration& configuration_;
    VoiceKeyer& keyer_;
    Dialogs& dialogs_;
    std::array<SlotControls, kSlots + 1> slots_{};
    QLineEdit* IntervalBox_ = nullptr;
    QCheckBox* Enableckb_ = nullptr;
};
