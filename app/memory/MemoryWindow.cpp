// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryWindow.h"

#include "MemoryFormat.h"
#include "NumberFormat.h"
#include "RadioControls.h"
#include "Twips.h"
#include "WindowControls.h"
#include "config/ConfigRecord.h"
#include "config/Configuration.h"
#include "platform/Dialogs.h"
#include "radio/RadioModel.h"
#include "radio/RequestPort.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// Edits one memory channel at a time, with the scroll bar as the source of the channel number for
// reading and writing. READ only submits a request; the reply comes later through the model's
// memoryRead signal, and showChannel fills the fields from it. WRITE checks the frequency, gathers
// the fields, saves the comment in the configuration and then submits. List positions stand for
// radio codes: a position plus one is the mode digit or the tone number, so "100.0" at index 11 is
// tone 12, and reordering a list changes what is sent.
constexpr const char* kTones[] = {"67.0",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",
                                  "91.5",  "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8",
                                  "118.8", "123.0", "127.3", "131.8", "136.5", "141.3", "146.2", "151.4",
                                  "156.7", "162.2", "167.9", "173.8", "179.9", "186.2", "192.8", "203.5",
                                  "210.7", "218.1", "225.7", "233.6", "241.8", "250.3"};
// The mode the radio is given for the mode list's entry, in digit order; none for no entry. The radio
// stores TUNE as CW.
std::optional<cat::Mode> WrittenMode(int listIndex) {
    // An empty selection (-1) becomes digit 0, which has to yield no mode. An empty result
    // compares unequal to Tune, so it passes through the next line unchanged.
    const std::optional<cat::Mode> mode = cat::ModeOfDigit(listIndex + 1);
    return mode == cat::Mode::Tune ? cat::Mode::Cw : mode;
}

// The mode list's entry of a mode, -1 for none.
int ModeIndex(std::optional<cat::Mode> mode) {
    // The reverse of WrittenMode's step: digit 1 is row 0. The -1 clears the combo box when
    // showChannel passes it on.
    return mode ? cat::Digit(*mode) - 1 : -1;
}

}  // namespace

// The controls must exist before the lists are filled and the label is set, and the signals are
// connected last, so no handler can meet a null widget pointer.
MemoryWindow::MemoryWindow(RadioModel& model, RequestPort& port, Configuration& configuration,
                           Dialogs& dialogs)
    : model_(model), port_(port), configuration_(configuration), dialogs_(dialogs) {
    SetUpToolWindow(*this, "Memory", "Memory", 3396, 2484, 4188, 2748);
    createControls();

    fillLists();
    // The label otherwise follows the bar's valueChanged, which has not fired for the starting
    // value, so the first number is set by hand.
    memNum_->setNum(memScroll_->value());
    // Starting with one half chosen gives READ a half to address and keeps WRITE from submitting
    // with both half flags false.
    ssRx_->setChecked(true);

    // The signal brings no data: the handler dereferences the model's stored reply, so the model
    // must hold one whenever it emits memoryRead.
    connect(&model, &RadioModel::memoryRead, this, [this] { showChannel(*model_.memory()); });
    connect(&model, &RadioModel::memoryReadFailed, this, &QWidget::hide);
    connect(&model, &RadioModel::memoryListEnded, this, &MemoryWindow::listEnded);
}

void MemoryWindow::createControls() {
    // Filled by the button helper below and handed to EnableWhileLinked at the end. CANCEL is left
    // out, so the window can be put away without a link.
    std::vector<QWidget*> exchanges;  // the buttons that talk to the radio
    auto button = [this, &exchanges](const char* name, const char* caption, const QRect& geometry,
                                     void (MemoryWindow::*handler)()) {
        QPushButton* added = AddButton(this, name, caption, geometry);
        connect(added, &QPushButton::clicked, this, handler);
        if (handler != &MemoryWindow::CancelButton) {
            exchanges.push_back(added);
        }
    };
    auto frame = [this](const char* name, const char* caption, const QRect& geometry) {
        return AddFrame(this, name, caption, geometry);
    };
    auto label = [this](const char* name, const char* caption, const QRect& geometry) {
        return AddLabel(this, name, QString::fromLatin1(caption), geometry);
    };

    button("ListButton", "LIST", TwipsRect(3120, 480, 975, 255), &MemoryWindow::ListButton);
    memComment_ = Place(new QLineEdit(this), "MemComment", TwipsRect(120, 2400, 3975, 285));
    // Radio buttons exclude one another among siblings, so tone, lock and split need a frame each
    // to be chosen independently. Positions inside a frame count from its own corner.
    QGroupBox* tone = frame("Frame3", "Tone", TwipsRect(2760, 960, 1335, 1215));
    tones_ = Place(new QComboBox(tone), "Tones", TwipsRect(120, 840, 1095, 300));
    toneOff_ = AddOption(tone, "ToneOFF", "OFF", TwipsRect(360, 480, 615, 255));
    toneOn_ = AddOption(tone, "ToneON", "ON", TwipsRect(360, 240, 615, 255));
    QGroupBox* lock = frame("Frame2", "Mem Lock", TwipsRect(1440, 960, 1215, 1215));
    memUnlock_ = AddOption(lock, "MemUnlock", "Unlock", TwipsRect(180, 720, 975, 255));
    memLock_ = AddOption(lock, "memLock", "Lock", TwipsRect(180, 360, 975, 255));
    QGroupBox* split = frame("Frame1", "Split Spec", TwipsRect(120, 960, 1215, 1215));
    ssBoth_ = AddOption(split, "SSBoth", "Both", TwipsRect(240, 840, 735, 255));
    ssTx_ = AddOption(split, "SSTX", "TX", TwipsRect(240, 600, 615, 255));
    ssRx_ = AddOption(split, "SSRX", "RX", TwipsRect(240, 360, 615, 255));
    mode_ = Place(new QComboBox(this), "Mode", TwipsRect(1440, 600, 1455, 300));
    frequency_ = Place(new QLineEdit(this), "Frequency", TwipsRect(1440, 360, 1455, 285));
    button("CancelButton", "CANCEL", TwipsRect(3120, 720, 975, 255), &MemoryWindow::CancelButton);
    button("WriteButton", "WRITE", TwipsRect(3120, 240, 975, 255), &MemoryWindow::WriteButton);
    button("ReadButton", "READ", TwipsRect(3120, 0, 975, 255), &MemoryWindow::ReadButton);
    memScroll_ = Place(new QScrollBar(Qt::Horizontal, this), "MEMScroll", TwipsRect(120, 600, 1095, 255));
    // The range is the limit on channel numbers here: setValue clamps to it, so a request for
    // channel 120 would land on 99. The read and write paths take the bar's value without a
    // further check.
    memScroll_->setRange(0, 99);
    memScroll_->setPageStep(10);
    // memNum_ is still null here and is created a few lines below. That works because the lambda
    // looks it up when it runs, and nothing moves the bar in between.
    connect(memScroll_, &QScrollBar::valueChanged, this, [this](int value) { memNum_->setNum(value); });
    label("Label3", "Comment:", TwipsRect(120, 2160, 1095, 255));
    label("Label1", "FREQUENCY", TwipsRect(1560, 120, 1215, 255));
    memNum_ = label("MEMNUM", "", TwipsRect(120, 360, 1095, 255));
    label("Label2", "Memory #", TwipsRect(240, 120, 975, 255));
    // Must follow the last button call, since a button added later would be missing from the list.
    EnableWhileLinked(*this, model_, exchanges);
}

// The mode names in mode-code order and the sub-tones in tone-number order, nothing chosen.
void MemoryWindow::fillLists() {
    mode_->clear();
    for (const cat::ModeEntry& entry : cat::kModes) {
        mode_->addItem(QString::fromLatin1(entry.name));
    }
    // A combo box selects its first item when filled from empty, so the selection has to be
    // cleared afterwards; otherwise an untouched window would write the first mode.
    mode_->setCurrentIndex(-1);
    tones_->clear();
    for (const char* tone : kTones) {
        tones_->addItem(QString::fromLatin1(tone));
    }
    tones_->setCurrentIndex(-1);
}

void MemoryWindow::ReadButton() {
    // A read addresses one half only.
    if (ssBoth_->isChecked()) {
        // This changes the visible choice, not just this read: a WRITE that follows goes to the
        // receive half alone unless Both is picked again.
        ssRx_->setChecked(true);
    }
    const cat::MemoryHalf half = ssRx_->isChecked() ? cat::MemoryHalf::Receive : cat::MemoryHalf::Transmit;
    // Returns without waiting, so the fields keep their old contents until the reply arrives.
    port_.submit(request::ReadMemory{half, memScroll_->value()});
}

// The bar is moved first because ReadButton takes the channel from it. The half that is read is
// still the one chosen under Split Spec.
void MemoryWindow::GoToChannel(int channel) {
    memScroll_->setValue(channel);
    ReadButton();
}

// The fields show the channel that was read, so the bar is brought to it if it moved meanwhile.
void MemoryWindow::showChannel(const cat::MemoryReply& memory) {
    // Moving the bar updates the number label but starts no read. It also makes a later WRITE go
    // to the channel whose data is on show.
    memScroll_->setValue(memory.channel);
    // 14074000 shows as 14,074,000. WRITE parses this same text, so the parser has to accept the
    // separators.
    frequency_->setText(
        QString::fromStdString(FormatNumber(static_cast<double>(memory.frequency), kChannelFrequencyFormat)));
    (memory.locked ? memLock_ : memUnlock_)->setChecked(true);
    mode_->setCurrentIndex(ModeIndex(memory.mode));
    // Two spaces for the tone number leave the tone controls as they are.
    if (memory.toneNumber) {
        // Tone 12 selects index 11; a tone number of 0 gives -1 and clears the list.
        tones_->setCurrentIndex(*memory.toneNumber - 1);
        (memory.toneOn ? toneOn_ : toneOff_)->setChecked(true);
    }
    // The comment is looked up by channel alone, so the receive and transmit halves share one.
    memComment_->setText(ChannelComment(configuration_.Record(), memory.channel));
}

void MemoryWindow::WriteButton() {
    // A frequency the write command cannot carry would reach the radio as a malformed command.
    const std::optional<Frequency> frequency = ReadTypedFrequency(frequency_->text().toStdString());
    // The check comes before anything is stored or sent, so a refused frequency leaves both the
    // saved comment and the radio untouched.
    if (!frequency) {
        dialogs_.message(QStringLiteral("The frequency must be a number of Hz with at most 11 digits."),
                         QStringLiteral("Memory"));
        return;
    }
    // The two flags name the halves to write, receive first: TX gives false and true, Both gives
    // true and true.
    const request::WriteMemory write{channelData(*frequency), ssRx_->isChecked() || ssBoth_->isChecked(),
                                     ssTx_->isChecked() || ssBoth_->isChecked()};
    SetChannelComment(configuration_.Record(), write.data.channel, memComment_->text());
    // The comment is kept at once, so a program that is killed or loses its terminal keeps it.
    configuration_.SaveConfiguration();
    port_.submit(write);
}

// The frequency is passed in already parsed, so the text is read once and the checked value is the
// one sent.
cat::MemoryData MemoryWindow::channelData(Frequency frequency) const {
    cat::MemoryData data;
    data.channel = memScroll_->value();
    data.frequency = frequency;
    data.mode = WrittenMode(mode_->currentIndex());
    data.locked = memLock_->isChecked();
    data.toneOn = toneOn_->isChecked();
    // The reverse of showChannel's step: index 11 becomes tone 12, and no selection becomes 0.
    data.toneNumber = tones_->currentIndex() + 1;
    return data;
}

void MemoryWindow::CancelButton() {
    // Hiding keeps the fields as they are. A reply that arrives afterwards still fills them, but
    // does not bring the window back.
    hide();
}

void MemoryWindow::ListButton() {
    emit listRequested();
}

void MemoryWindow::ShowListReading() {
    // Stays until the model reports memoryListEnded, so this must be called only for a read that
    // will end with that signal.
    setCursor(Qt::WaitCursor);
}

void MemoryWindow::listEnded() {
    unsetCursor();
}
