// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElidedBoxes.h"
#include "ProgramRig.h"
#include "QtPrinters.h"
#include "config/ConfigRecord.h"
#include "radio/CommParmsWindow.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using Strings = std::vector<std::string>;

// The program already connected, with that connection's commands and boxes forgotten, so what a
// test reads afterwards comes from the window's work.
struct CommRig {
    CommRig() {
        rig.connect();
        rig.clearLog();
        rig.dialogs->shown.clear();
    }

    // Tests call this repeatedly and count on getting the same open window back: clicks made
    // through separate calls add up.
    CommParmsWindow& window() { return rig.program->windows.show<CommParmsWindow>(); }
    bool windowGone() {
        // Qt holds a deleteLater back until control returns to the event loop, so deferred
        // deletions are delivered by hand; otherwise a closed window could still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return rig.program->windows.find<CommParmsWindow>() == nullptr;
    }
    void choosePort(const QString& text) {
        QComboBox& port = window().PortNum();
        // Dropping the chosen entry and emptying the edit first makes the typed keys the whole
        // text instead of an addition to the old path.
        port.setCurrentIndex(-1);
        port.lineEdit()->clear();
        QTest::keyClicks(port.lineEdit(), text);
    }
    // Accept, and the connection it posts to the link, with its boxes answered.
    void accept() {
        QTest::mouseClick(window().findChild<QPushButton*>("AcceptButton"), Qt::LeftButton);
        rig.drain();
    }

    ProgramRig rig;
};

TEST(CommParmsWindowTest, ShowsTheCurrentParameters) {
    CommRig c;
    // The order is port, rate, data bits, stop bits, parity; the last four are button indexes, so
    // 6 ticks Rates(6), labelled 9600, and 3 ticks DBits(3), labelled 7.
    c.rig.program->comm = {kNamedDevicePort, 6, 3, 2, 1};
    CommParmsWindow& window = c.window();
    EXPECT_EQ(window.windowTitle(), "Communications Parameters");
    EXPECT_EQ(window.findChild<QGroupBox*>("Parity")->title(), "Parity");
    EXPECT_TRUE(window.Rates(6).isChecked());
    EXPECT_EQ(window.Rates(6).text(), "9600");
    EXPECT_TRUE(window.DBits(3).isChecked());
    EXPECT_EQ(window.DBits(3).text(), "7");
    EXPECT_TRUE(window.SBits(2).isChecked());
    EXPECT_TRUE(window.ParitySet(1).isChecked());
    EXPECT_EQ(window.ParitySet(1).text(), "Mark");
    QComboBox& port = window.PortNum();
    ASSERT_GE(port.count(), 4);
    EXPECT_EQ(port.itemText(0), "COM1");
    EXPECT_EQ(port.itemText(3), "COM4");
    EXPECT_EQ(port.currentText().toStdString(), c.rig.sim.devicePath());
    // Every other serial device the system reports follows COM1..COM4; those four are not repeated.
    for (int i = 4; i < port.count(); ++i) {
        // "/dev/ttyS" has nine characters, so a size of ten means one digit follows: /dev/ttyS0 is
        // rejected here, while /dev/ttyS10 may be listed.
        EXPECT_FALSE(port.itemText(i).startsWith("/dev/ttyS") && port.itemText(i).size() == 10)
            << port.itemText(i).toStdString();
    }
}

TEST(CommParmsWindowTest, CancelLeavesTheParametersAsTheyWere) {
    CommRig c;
    const CommParams before = c.rig.program->comm;
    QTest::mouseClick(&c.window().Rates(7), Qt::LeftButton);
    QTest::mouseClick(&c.window().ParitySet(0), Qt::LeftButton);
    QTest::mouseClick(&c.window().DBits(2), Qt::LeftButton);
    // The clicks change the window's own choice, which stays apart from the program's parameters
    // until Accept.
    EXPECT_EQ(c.window().Parameters().BaudIndex, 7);
    QTest::mouseClick(c.window().findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    EXPECT_EQ(c.rig.program->comm, before);
    EXPECT_TRUE(c.windowGone());
    EXPECT_TRUE(c.rig.sent().empty());
}

TEST(CommParmsWindowTest, AcceptReconnects) {
    CommRig c;
    const CommParams before = c.rig.program->comm;
    c.accept();
    EXPECT_EQ(c.rig.program->comm, before);
    // Accept connects anew even when nothing was changed, so the identification and slope commands
    // go out again.
    EXPECT_EQ(c.rig.sent(), (Strings{"ID;", "SL;", "SH;"}));
    EXPECT_EQ(c.rig.dialogs->messages(), QStringList{"Radio Model Tavik Located!"});
    EXPECT_TRUE(c.windowGone());
}

TEST(CommParmsWindowTest, ChosenButtonsBecomeTheParameters) {
    CommRig c;
    QTest::mouseClick(&c.window().Rates(6), Qt::LeftButton);
    QTest::mouseClick(&c.window().SBits(2), Qt::LeftButton);
    c.accept();
    EXPECT_EQ(c.rig.program->comm, (CommParams{kNamedDevicePort, 6, 4, 2, 2}));
}

TEST(CommParmsWindowTest, ATypedDeviceIsKeptAndSurvivesASaveAndALoad) {
    CommRig c;
    // A second radio on its own device: commands arriving there prove that the link moved to the
    // typed path.
    radiosim::RadioSim other;
    c.choosePort(QString::fromStdString(other.devicePath()));
    c.accept();
    EXPECT_EQ(c.rig.program->comm.PortIndex, kNamedDevicePort);
    EXPECT_EQ(SerialDevicePath(c.rig.program->configuration.Record()), other.devicePath());
    EXPECT_EQ(other.commands(), (Strings{"ID;", "SL;", "SH;"}));
    EXPECT_EQ(c.rig.radio().LinkUp, 1);
    EXPECT_EQ(c.rig.program->link.report().device, other.devicePath());

    ASSERT_TRUE(c.rig.program->configuration.SaveConfiguration());
    // Path and index are both wiped in memory, so the values found after the load must come from
    // what was saved.
    SetSerialDevicePath(c.rig.program->configuration.Record(), "");
    c.rig.program->comm.PortIndex = 0;
    c.rig.program->configuration.LoadConfiguration();
    EXPECT_EQ(c.rig.program->comm.PortIndex, kNamedDevicePort);
    EXPECT_EQ(SerialDevicePath(c.rig.program->configuration.Record()), other.devicePath());
}

TEST(CommParmsWindowTest, AnAdapterThatIsNotPluggedInIsKeptAndReported) {
    CommRig c;
    c.choosePort(QStringLiteral("/dev/ttyUSB7"));
    c.accept();
    // The choice is stored although the connection fails, so a missing adapter does not cost the
    // operator the typed path.
    EXPECT_EQ(c.rig.program->comm.PortIndex, kNamedDevicePort);
    EXPECT_EQ(SerialDevicePath(c.rig.program->configuration.Record()), "/dev/ttyUSB7");
    ASSERT_EQ(c.rig.dialogs->messages().size(), 1);
    EXPECT_TRUE(
        c.rig.dialogs->messages().front().startsWith("Comm Initialization Error 1\n/dev/ttyUSB7: no such "));
}

// A long device path shows its beginning and end with the middle cut while the operator is elsewhere,
// the whole path in the tool tip; what is kept is the whole path.
TEST(CommParmsWindowTest, ALongDevicePathIsShownCutInTheMiddleAndKeptWhole) {
    CommRig c;
    const QString path = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600abcd-if00-port0");
    CommParmsWindow& window = c.window();
    // A widget gets keyboard focus only in an active window, and the cut depends on focus, so the
    // window must be active before the box is tested.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto& box = dynamic_cast<ElidedLineEdit&>(*window.PortNum().lineEdit());
    box.setFocus();
    c.choosePort(path);
    EXPECT_EQ(box.shownText(), path);  // while it is typed
    // Moving the focus to another widget is what switches the box from the whole path to the cut
    // one.
    window.findChild<QPushButton*>("CancelButton")->setFocus();
    const QString shown = box.shownText();
    EXPECT_TRUE(shown.startsWith("/dev/") && shown.endsWith("0") && shown.contains(QChar(0x2026)))
        << shown.toStdString();
    EXPECT_EQ(box.toolTip(), path);
    // The cut is for display alone: the combo box still holds the whole path, which Accept then
    // stores.
    EXPECT_EQ(window.PortNum().currentText(), path);
    c.accept();
    EXPECT_EQ(SerialDevicePath(c.rig.program->configuration.Record()), path.toStdString());
}

TEST(CommParmsWindowTest, PortChoices) {
    EXPECT_EQ(PortIndexOf("COM1"), 0);
    EXPECT_EQ(PortIndexOf("COM4"), 3);
    // Names past COM4 have no index of their own and count as device names, just like a path.
    EXPECT_EQ(PortIndexOf("COM5"), kNamedDevicePort);
    EXPECT_EQ(PortIndexOf("/dev/ttyS1"), kNamedDevicePort);
    EXPECT_EQ(PortIndexOf("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"), kNamedDevicePort);
}

}  // namespace
