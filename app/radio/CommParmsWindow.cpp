// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommParmsWindow.h"

#include "ElidedBoxes.h"
#include "Twips.h"
#include "WindowControls.h"
#include "config/ConfigRecord.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>

namespace {

// Builds the serial settings dialog around copy_, a working copy of the caller's parameters. The
// option buttons write into that copy as soon as they are toggled, whereas the port box is read
// only on Accept, which turns its text into a port index or a device path, overwrites the caller's
// parameters and then calls reconnect_. Cancel closes the window and writes nothing back. The port
// list must be filled before the current port is selected, since the selection goes by list
// position or by a search of the list.
constexpr int kComPorts = 4;
constexpr int kRightMargin = 93;  // twips from the port box to the window's right side

// One option button of an array: its index, caption and place (left, top in twips) in its frame.
struct Option {
    int index;
    const char* caption;
    int left;
    int top;
};

// Creates the array's buttons in the frame, each storing its index into `field` when chosen.
std::vector<QRadioButton*> addOptions(QGroupBox* frame, const char* name, const std::vector<Option>& options,
                                      std::int16_t& field) {
    // Slots are addressed by Option::index, not by the order of the table, so a table's indices
    // must run from 0 to its size less one without gaps or repeats; a skipped index would leave a
    // null button.
    std::vector<QRadioButton*> buttons(options.size());
    for (const Option& option : options) {
        const std::string buttonName = name + std::to_string(option.index);
        QRadioButton* button = AddOption(frame, buttonName.c_str(), option.caption,
                                         QRect(TwipsPoint(option.left, option.top), QSize()));
        // Checked before the signal is connected, so showing the current value does not write to
        // the field. A value that matches no option leaves the whole group unchecked, and the
        // field keeps it until a button is chosen.
        button->setChecked(option.index == field);
        // The field is captured by reference and must still exist whenever a button is toggled.
        // The button that goes off signals too, and only the one that goes on may store its index.
        QObject::connect(button, &QRadioButton::toggled, frame, [&field, index = option.index](bool on) {
            if (on) {
                field = static_cast<std::int16_t>(index);
            }
        });
        buttons[option.index] = button;
    }
    return buttons;
}

// Whether the device is one of COM1..COM4, which the list names already.
bool isComPort(const QString& device) {
    for (std::int16_t port = 0; port < kComPorts; ++port) {
        if (device.toStdString() == PortDevice({port, 0, 0, 0, 0}, {})) {
            return true;
        }
    }
    return false;
}

}  // namespace

CommParmsWindow::CommParmsWindow(CommParams& comm, ConfigRecord& record, std::function<void()> reconnect)
    : comm_(comm), record_(record), reconnect_(std::move(reconnect)), copy_(comm) {
    SetUpToolWindow(*this, "CommParms", "Communications Parameters", 2400, 1800, 4068, 3432);

    parity_ = addOptions(AddFrame(this, "Parity", "Parity", TwipsRect(120, 120, 1335, 1575)), "ParitySet",
                         {{4, "Space", 240, 240},
                          {3, "Odd", 240, 480},
                          {2, "None", 240, 720},
                          {1, "Mark", 240, 960},
                          {0, "Even", 240, 1200}},
                         copy_.ParityIndex);
    // DataBitsIndex is the number of data bits less 4: index 4 checks "8", index 0 checks "4".
    dataBits_ = addOptions(
        AddFrame(this, "DataBits", "Data Bits", TwipsRect(1560, 120, 1095, 1575)), "DBits",
        {{4, "8", 240, 240}, {3, "7", 240, 480}, {2, "6", 240, 720}, {1, "5", 240, 960}, {0, "4", 240, 1200}},
        copy_.DataBitsIndex);
    rates_ = addOptions(AddFrame(this, "BaudRate", "Baud Rate", TwipsRect(240, 1800, 1935, 1575)), "Rates",
                        {{7, "19200", 120, 360},
                         {6, "9600", 120, 600},
                         {5, "4800", 120, 840},
                         {4, "2400", 120, 1080},
                         {3, "1200", 1080, 360},
                         {2, "600", 1080, 600},
                         {1, "300", 1080, 840},
                         {0, "110", 1080, 1080}},
                        copy_.BaudIndex);
    stopBits_ =
        addOptions(AddFrame(this, "StopBits", "Stop Bits", TwipsRect(2640, 1800, 1095, 1575)), "SBits",
                   {{2, "2", 240, 360}, {1, "1.5", 240, 720}, {0, "1", 240, 1080}}, copy_.StopBitsIndex);

    // The window may be wider than laid out, for its title: the port box takes the width up to the right
    // margin, for longer device paths.
    QRect portBox = TwipsRect(2880, 240, 1095, 300);
    // Moves only the right edge, so the left stays where it was laid out. QRect's right edge is
    // the last pixel inside, hence the 1: in a window 300 pixels wide with a margin of 6, it is
    // 293, leaving pixels 294 to 299 free.
    portBox.setRight(width() - 1 - Twips(kRightMargin));
    portNum_ = Place(new QComboBox(this), "PortNum", portBox);
    // Setting a line edit is what makes the box editable; the box takes ownership of it.
    portNum_->setLineEdit(new ElidedLineEdit);
    // Enter on a typed path does not add it to the list; the text is simply read on Accept.
    portNum_->setInsertPolicy(QComboBox::NoInsert);
    portNum_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fillPortList();
    selectPort();
    portNum_->lineEdit()->setCursorPosition(0);  // a long device path shows its beginning

    connect(AddButton(this, "AcceptButton", "Accept", TwipsRect(2880, 720, 1095, 375)), &QPushButton::clicked,
            this, &CommParmsWindow::AcceptButton);
    connect(AddButton(this, "CancelButton", "Cancel", TwipsRect(2880, 1200, 1095, 375)),
            &QPushButton::clicked, this, &CommParmsWindow::CancelButton);
}

// COM1 to COM4 must stay the first four entries, in that order, because selectPort() uses
// PortIndex as the list position.
void CommParmsWindow::fillPortList() {
    portNum_->clear();
    for (int port = 0; port < kComPorts; ++port) {
        portNum_->addItem(QStringLiteral("COM%1").arg(port + 1));
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        if (!isComPort(device)) {
            portNum_->addItem(device);
            portNum_->setItemData(portNum_->count() - 1, info.description(), Qt::ToolTipRole);
        }
    }
    // The drop-down is widened for long device paths: with a widest entry of 200 pixels and a box
    // of 150, it gets at least 224.
    const int listWidth = portNum_->view()->sizeHintForColumn(0) + 24;
    portNum_->view()->setMinimumWidth(std::max(listWidth, portNum_->width()));
}

void CommParmsWindow::selectPort() {
    if (copy_.PortIndex >= 0 && copy_.PortIndex < kComPorts) {
        portNum_->setCurrentIndex(copy_.PortIndex);
        return;
    }
    // An index outside 0 to 3 stands for the configuration's named device. If the system does not
    // report it at present, its path is put in as text, so that accepting the window unchanged
    // keeps it.
    const QString device = QString::fromStdString(SerialDevicePath(record_));
    const int listed = portNum_->findText(device);
    if (listed >= 0) {
        portNum_->setCurrentIndex(listed);
    } else {
        portNum_->setEditText(device);
    }
}

// The match is exact and case-sensitive: "COM3" gives 2, while "COM5" or "com3" is taken as a
// device path.
std::int16_t PortIndexOf(const QString& chosen) {
    for (int port = 0; port < kComPorts; ++port) {
        if (chosen == QStringLiteral("COM%1").arg(port + 1)) {
            return static_cast<std::int16_t>(port);
        }
    }
    return kNamedDevicePort;
}

void CommParmsWindow::AcceptButton() {
    const QString chosen = portNum_->currentText().trimmed();
    copy_.PortIndex = PortIndexOf(chosen);
    if (copy_.PortIndex == kNamedDevicePort) {
        SetSerialDevicePath(record_, chosen.toStdString());
    }
    // reconnect_ receives no arguments, so the parameters and any device path are stored before it
    // is called. For COM1 to COM4 the configuration's device path stays as it was.
    comm_ = copy_;
    hide();
    close();
    reconnect_();
}

void CommParmsWindow::CancelButton() {
    hide();
    close();
}
