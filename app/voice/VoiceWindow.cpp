// SPDX-License-Identifier: GPL-3.0-or-later
#include "VoiceWindow.h"

#include "NumberFormat.h"
#include "config/Configuration.h"
#include "platform/Dialogs.h"
#include "ProgramInfo.h"
#include "Twips.h"
#include "VoiceKeyer.h"
#include "WindowControls.h"
#include "config/ConfigRecord.h"
#include "platform/Durations.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <limits>

namespace {

// What a slot's frame holds, in twips within the frame.
struct SlotDesign {
    const char* frame;
    const char* caption;
    int top;
    const char* fileBox;
    const char* keyBox;
    const char* playButton;
};

// Slot n is entry n - 1, so the order here must follow the slot numbers. The tops leave a gap of
// 120 twips: the ID frame ends at 120 + 1440 = 1560 and the next starts at 1680.
constexpr SlotDesign kDesigns[] = {
    {"IDfrm", "ID message", 120, "FileNameBox", "Keyckb", "PlayButton"},
    {"Message1", "Message 1", 1680, "FileName1box", "Key1ckb", "Play1Button"},
    {"Message2", "Message 2", 3120, "FileName2Box", "Key2ckb", "Play2Button"},
};

}  // namespace

VoiceWindow::VoiceWindow(Configuration& configuration, VoiceKeyer& keyer, Dialogs& dialogs)
    : configuration_(configuration), keyer_(keyer), dialogs_(dialogs) {
    SetUpToolWindow(*this, "Voicefrm", "Voice", 3300, 2400, 5400, 4560);
    createControls();
    showSlots();
}

void VoiceWindow::createControls() {
    for (int number = 1; number <= kSlots; ++number) {
        const SlotDesign& design = kDesigns[number - 1];
        const int height = number == 1 ? 1440 : 1320;
        QGroupBox* frame = AddFrame(this, design.frame, design.caption, TwipsRect(120, design.top, 5160, height));
        AddLabel(frame, "FileLabel", QStringLiteral("Message file"), TwipsRect(120, 240, 1500, 255));
        // Indexed by slot number without a shift, which is why slots_ has one entry more than
        // kSlots; entry 0 stays null.
        SlotControls& controls = slots_[number];
        controls.file = Place(new QLineEdit(frame), design.fileBox, TwipsRect(120, 495, 3615, 315));
        // The filter sees the right press before the line edit does, and NoContextMenu keeps the
        // edit's own menu from opening over the file dialog.
        controls.file->installEventFilter(this);
        controls.file->setContextMenuPolicy(Qt::NoContextMenu);
        QPushButton* play = AddButton(frame, design.playButton, "Play", TwipsRect(3855, 480, 1185, 345));
        const int keyLeft = number == 1 ? 2880 : 120;
        controls.key = AddCheck(frame, design.keyBox, "Key Xmit", TwipsRect(keyLeft, 975, 1215, 255));
        if (number == 1) {
            AddLabel(frame, "IntervalLabel", QStringLiteral("Interval"), TwipsRect(120, 990, 735, 255));
            IntervalBox_ = Place(new QLineEdit(frame), "IntervalBox", TwipsRect(900, 945, 615, 315));
            Enableckb_ = AddCheck(frame, "Enableckb", "Enable", TwipsRect(1680, 975, 1095, 255));
            // clicked and textEdited fire for the operator's input only, not for setChecked or
            // setText, so filling the controls in showSlots() saves nothing.
            connect(Enableckb_, &QCheckBox::clicked, this, [this] {
                EnableClick();
                saveSlots();
            });
            connect(IntervalBox_, &QLineEdit::textEdited, this, [this] {
                IntervalChange();
                saveSlots();
            });
        }
        connect(controls.key, &QCheckBox::clicked, this, [this, number] {
            KeyClick(number);
            saveSlots();
        });
        connect(play, &QPushButton::clicked, this, [this, number] { PlayClick(number); });
    }
}

MessageSlot& VoiceWindow::slot(int number) const {
    return configuration_.Record().MessageSlots[static_cast<std::size_t>(number)];
}

// Each box shown runs its click handler, so an enabled ID starts the ID timer.
void VoiceWindow::showSlots() {
    for (int number = 1; number <= kSlots; ++number) {
        slots_[number].file->setText(FileNamePart(QString::fromStdString(TrimmedText(slot(number).FileName))));
        slots_[number].key->setChecked(slot(number).KeyXmit == 1);
        // Writes the box back to the slot, so a stored KeyXmit other than 1 becomes 0 in memory.
        KeyClick(number);
    }
    IntervalBox_->setText(QString::number(slot(1).IdInterval));
    Enableckb_->setChecked(slot(1).IdEnabled == 1);
    EnableClick();
}

void VoiceWindow::KeyClick(int number) {
    slot(number).KeyXmit = slots_[number].key->isChecked() ? 1 : 0;
}

// Clearing the box leaves the timer running; its ticks then offer nothing.
void VoiceWindow::EnableClick() {
    slot(1).IdEnabled = Enableckb_->isChecked() ? 1 : 0;
    if (Enableckb_->isChecked()) {
        keyer_.StartIdTimer();
    }
}

// Text that is not a whole number of the field's range leaves the interval as it was.
void VoiceWindow::IntervalChange() {
    const std::optional<long long> minutes = ConvertWholeNumber(IntervalBox_->text().toStdString());
    // The range is checked before the narrowing cast, which would otherwise change the value:
    // 32767 is taken, while 32768 leaves the old interval in place.
    if (minutes && *minutes >= std::numeric_limits<std::int16_t>::min() &&
        *minutes <= std::numeric_limits<std::int16_t>::max()) {
        slot(1).IdInterval = static_cast<std::int16_t>(*minutes);
    }
}

void VoiceWindow::chooseFile(int number) {
    const std::optional<QString> file = dialogs_.chooseFile(
        Dialogs::FileMode::Open, QStringLiteral("*.Wav"), QStringLiteral("Select WAV file to play"));
    if (!file) {
        return;
    }
    const QByteArray path = file->toUtf8();
    if (static_cast<std::size_t>(path.size()) > slot(number).FileName.size()) {
        dialogs_.message(QStringLiteral("The path of %1 is longer than the %2 bytes a message slot keeps; "
                                                 "move the file to a shorter path.")
                                      .arg(*file)
                                      .arg(slot(number).FileName.size()),
                                  QString::fromLatin1(kProgramTitle));
        return;
    }
    SetFixedText(slot(number).FileName, path.toStdString());
    slots_[number].file->setText(FileNamePart(*file));
    saveSlots();
}

// Each change the operator makes to a slot is saved at once.
void VoiceWindow::saveSlots() {
    configuration_.SaveConfiguration();
}

// With "/home/a/id.wav" stored the box shows "id.wav", and Play gets the full path. Once the box
// reads "other.wav", that text is passed on as it stands.
QString VoiceWindow::fileToPlay(int number) const {
    const QString stored = QString::fromStdString(TrimmedText(slot(number).FileName));
    const QString shown = slots_[number].file->text();
    return shown == FileNamePart(stored) ? stored : shown;
}

void VoiceWindow::PlayClick(int number) {
    keyer_.PlayMessage(number, fileToPlay(number));
}

bool VoiceWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested first because the cast to QMouseEvent is valid only for mouse
    // events.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        for (int number = 1; number <= kSlots; ++number) {
            if (watched == slots_[number].file) {
                chooseFile(number);
                // Reporting the press as handled keeps it from reaching the line edit.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
