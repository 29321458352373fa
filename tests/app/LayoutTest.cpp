// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRig.h"
#include "TavikWindow.h"
#include "config/AboutWindow.h"
#include "memory/MemListWindow.h"
#include "memory/MemoryWindow.h"
#include "panels/FilterWindow.h"
#include "panels/MeterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoWindow.h"
#include "platform/HelpViewer.h"
#include "radio/CatReplies.h"
#include "radio/CommParmsWindow.h"
#include "spectrum/BandScopeWindow.h"
#include "spectrum/Spec3DWindow.h"
#include "spectrum/SpecDisplayWindow.h"
#include "spectrum/WaveParmWindow.h"
#include "voice/MessRecWindow.h"
#include "voice/MixerWindow.h"
#include "voice/PlaybackWindow.h"
#include "voice/VoiceWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

namespace {

template <typename Control>
Control& Named(const QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        throw std::logic_error(std::string("no control ") + name);
    }
    return *control;
}

QStringList ListOf(const QWidget& vfo) {
    const auto& box = Named<QComboBox>(vfo, "Frequency");
    QStringList items;
    for (int index = 0; index < box.count(); ++index) {
        items << box.itemText(index);
    }
    return items;
}

// SAVE with `text` in the box, once the link is up and the button takes clicks.
void Save(QWidget& vfo, const QString& text) {
    auto& save = Named<QPushButton>(vfo, "SAVE");
    ProgramRig::waitFor([&save] { return save.isEnabled(); });
    Named<QComboBox>(vfo, "Frequency").setEditText(text);
    save.click();
}

// A started program in a folder of its own, whose tavik.ini the test sees.
struct LayoutRig {
    LayoutRig() { rig.startUp(); }

    WindowRegistry& windows() { return rig.program->windows; }
    TavikWindow& main() { return rig.program->main(); }
    // The help viewer's window, opened at the contents.
    QWidget& helpWindow() {
        rig.program->help->help(HelpCommand::ShowTopic, TavikWindow::kContentsTopic);
        return *static_cast<QtHelpViewer&>(*rig.program->help).window();
    }

    ProgramRig rig;
};

// Closing a VFO window and ending the program keep what the operator set: the places, the resized size,
// the saved frequencies and Fine Tune come back in the same run and after a restart.
TEST(LayoutTest, PlacesSizesListsAndFineTuneComeBackAfterCloseAndRestart) {
    LayoutRig l;
    l.main().move(60, 20);
    VfoWindow& vfoA = l.windows().show<VfoWindow>(VfoWindow::kVfoAName);
    Save(vfoA, "7074000");
    Save(vfoA, "14,195,000");
    vfoA.move(400, 300);
    vfoA.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(l.windows().find<VfoWindow>(VfoWindow::kVfoAName), nullptr);
    VfoWindow& reopened = l.windows().show<VfoWindow>(VfoWindow::kVfoAName);
    EXPECT_EQ(reopened.pos(), QPoint(400, 300));
    EXPECT_EQ(ListOf(reopened), (QStringList{"14,195,000", "7074000"}));

    VfoWindow& vfoB = l.windows().show<VfoWindow>(VfoWindow::kVfoBName);
    ProgramRig::waitFor([&vfoB] { return Named<QCheckBox>(vfoB, "FINETUNE").isEnabled(); });
    Named<QCheckBox>(vfoB, "FINETUNE").click();
    SpecDisplayWindow& display = l.windows().show<SpecDisplayWindow>();
    display.resize(700, 450);
    display.move(80, 100);
    QWidget& help = l.helpWindow();
    help.resize(500, 400);
    help.move(250, 150);

    l.rig.restart();
    l.rig.sim.update([](radiosim::RadioModel& radio) { radio.freqB = 10136000; });
    l.rig.startUp();

    EXPECT_EQ(l.main().pos(), QPoint(60, 20));
    VfoWindow& vfoAAgain = l.windows().show<VfoWindow>(VfoWindow::kVfoAName);
    EXPECT_EQ(vfoAAgain.pos(), QPoint(400, 300));
    EXPECT_EQ(ListOf(vfoAAgain), (QStringList{"14,195,000", "7074000"}));
    EXPECT_TRUE(ListOf(l.windows().show<VfoWindow>(VfoWindow::kVfoBName)).isEmpty());
    SpecDisplayWindow& displayAgain = l.windows().show<SpecDisplayWindow>();
    EXPECT_EQ(displayAgain.pos(), QPoint(80, 100));
    EXPECT_EQ(displayAgain.size(), QSize(700, 450));
    QWidget& helpAgain = l.helpWindow();
    EXPECT_EQ(helpAgain.pos(), QPoint(250, 150));
    EXPECT_EQ(helpAgain.size(), QSize(500, 400));

    // Fine Tune on, its bar centred on the radio's frequency once the window has read it; nothing sent.
    VfoWindow& vfoBAgain = *l.windows().find<VfoWindow>(VfoWindow::kVfoBName);
    EXPECT_TRUE(Named<QCheckBox>(vfoBAgain, "FINETUNE").isChecked());
    const auto& bar = Named<QScrollBar>(vfoBAgain, "HScroll1");
    EXPECT_EQ(bar.minimum(), -2500);
    ProgramRig::waitFor([&vfoBAgain] { return vfoBAgain.Centre() == 10136000; });
    EXPECT_EQ(bar.value(), 0);
    for (const std::string& command : l.rig.sent()) {
        EXPECT_TRUE(command.rfind("FB", 0) != 0 || command == cat::FrequencyQuery(cat::Vfo::B).text)
            << command;
    }
}


// The windows at the places they were built with, on a desktop without frames here; each window that
// would cover the main window (its menu and status line) goes below it instead.
TEST(LayoutTest, OnAFirstRunNoWindowCoversTheMainWindowAndEachIsOnTheScreen) {
    LayoutRig l;
    const QRect main = l.main().frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const char* name :
         {"VFOA", "VFOB", "FILTER", "METER", "RITXIT", "Modes", "RXTX", "Memory", "MemList", "WaveParm",
          "SpecDisplay", "Spec3D", "BandScope", "Voicefrm", "MessRec", "Mixer", "VoicePlayback", "CommParms", "Share"}) {
        const QRect frame = l.windows().show(QString::fromLatin1(name)).frameGeometry();
        EXPECT_FALSE(frame.intersects(main)) << name;
        EXPECT_TRUE(screen.contains(frame)) << name;
    }
    // The About box, made as the File menu makes it.
    AboutWindow about;
    l.rig.program->places.watch(about);
    about.show();
    EXPECT_FALSE(about.frameGeometry().intersects(main));
    EXPECT_TRUE(screen.contains(about.frameGeometry()));
    // VFO A, built just under the main window's title, sits right under its status line.
    const QRect vfoA = l.windows().show<VfoWindow>(VfoWindow::kVfoAName).frameGeometry();
    EXPECT_EQ(vfoA.topLeft(), QPoint(main.left(), main.bottom() + 1));
}

TEST(LayoutTest, ASettingsFileThatCannotBeWrittenIsToldOnceAndTheListStillWorks) {
    ProgramRig rig;
    ASSERT_TRUE(QDir().mkdir(rig.path("tavik.ini")));
    rig.startUp();
    VfoWindow& vfo = rig.program->windows.show<VfoWindow>(VfoWindow::kVfoAName);
    Save(vfo, "7074000");
    Save(vfo, "3573000");
    vfo.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every write has been tried, and each failure has reached the interface.
    rig.program->settings.flush();
    QCoreApplication::sendPostedEvents();
    const QStringList told = rig.dialogs->messages().filter("tavik.ini");
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_EQ(told[0],
              QStringLiteral("Tavik's settings (the window places, the VFO windows' saved frequencies, the "
                             "sharing) cannot be saved to %1: the file or its folder cannot be written. They "
                             "last until Tavik ends.")
                  .arg(rig.path("tavik.ini")));
    EXPECT_EQ(ListOf(rig.program->windows.show<VfoWindow>(VfoWindow::kVfoAName)), (QStringList{"3573000", "7074000"}));
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A tavik.ini Tavik cannot read, met at the start: the box says where it went, it stays there byte for
// byte while the operator works and after Tavik ends, and the new tavik.ini keeps what the operator did.
TEST(LayoutTest, AnUnreadableSettingsFileIsKeptAsideAndTheBoxSaysWhere) {
    ProgramRig rig;
    const QByteArray unreadable("[windows]\nVFOA\\position=@Point(400 300)\nsomething that is no setting\n");
    rig.restart([&] { WriteFile(rig.path("tavik.ini"), unreadable); });
    rig.startUp();
    const QStringList told = rig.dialogs->messages().filter("tavik.ini");
    ASSERT_EQ(told.size(), 1) << rig.dialogs->messages().join('\n').toStdString();
    EXPECT_EQ(told[0],
              QStringLiteral("Tavik cannot read its settings file %1: it is not a settings file Tavik can "
                             "read. The file is kept as it was, renamed %1.unreadable; Tavik starts a new "
                             "one with the usual window places and options.")
                  .arg(rig.path("tavik.ini")));
    VfoWindow& vfo = rig.program->windows.show<VfoWindow>(VfoWindow::kVfoAName);
    vfo.move(120, 340);
    vfo.close();
    rig.restart();
    rig.startUp();
    EXPECT_EQ(ReadFile(rig.path("tavik.ini.unreadable")), unreadable);
    EXPECT_EQ(rig.program->windows.show<VfoWindow>(VfoWindow::kVfoAName).pos(), QPoint(120, 340));
    EXPECT_TRUE(rig.dialogs->messages().filter("tavik.ini").isEmpty());
}

// A hand-made tavik.ini with more than Tavik keeps: a VFO list of 2000 frequencies, a size larger than any
// screen, a size for a window that has none. Each is dropped or cut as its window reads it, and the file
// written afterwards is small again.
TEST(LayoutTest, WhatTavikDoesNotKeepIsDroppedFromTheSettingsWhenRead) {
    ProgramRig rig;
    QByteArray frequencies;
    for (int k = 0; k < 2000; ++k) {
        frequencies += QByteArray::number(7000000 + k) + ", ";
    }
    rig.restart([&] {
        WriteFile(rig.path("tavik.ini"),
                  "[VFOA]\nfrequencies=" + frequencies +
                      "7074000\n[windows]\n"
                      "SpecDisplay\\position=@Point(20 30)\nSpecDisplay\\size=@Size(90000 90000)\n"
                      "VFOB\\position=@Point(20 30)\nVFOB\\size=@Size(300 300)\n");
    });
    rig.startUp();
    EXPECT_EQ(ListOf(rig.program->windows.show<VfoWindow>(VfoWindow::kVfoAName)),
              (QStringList{"7000000", "7000001", "7000002", "7000003", "7000004"}));
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_TRUE(screen.expandedTo(rig.program->windows.show<SpecDisplayWindow>().size()) == screen);
    rig.program->windows.show<VfoWindow>(VfoWindow::kVfoBName);
    rig.restart();

    EXPECT_LT(QFileInfo(rig.path("tavik.ini")).size(), 2000);
    const QSettings file(rig.path("tavik.ini"), QSettings::IniFormat);
    EXPECT_EQ(file.value("VFOA/frequencies").toStringList().size(), 5);
    const QSize kept = file.value("windows/SpecDisplay/size").toSize();
    EXPECT_TRUE(kept.isValid() && screen.expandedTo(kept) == screen) << kept.width() << "x" << kept.height();
    EXPECT_FALSE(file.contains("windows/VFOB/size"));
}

}  // namespace
