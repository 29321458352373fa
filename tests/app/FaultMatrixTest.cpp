// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program, every radio panel open, against each way the radio and its line can fail, one row
// each: the boxes and the status line the operator meets, that nothing goes to the radio that the
// operator did not ask for, that the windows never wait on a device, and that once the fault is gone
// the program follows the radio's front panel again.
#include "DurationsForTest.h"
#include "LinkStatusLine.h"
#include "ProgramRig.h"
#include "TavikWindow.h"
#include "panels/FilterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoWindow.h"
#include "platform/InterfaceWaits.h"
#include "radio/CommParmsWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using testing::Each;

constexpr cat::Mode kUsb = cat::Mode::Usb;
constexpr cat::Mode kAm = cat::Mode::Am;
constexpr int kRadioItems = 8;           // VFO A, VFO B, Filter, Meter, RIT/XIT, Mode, RX/TX, Memory
constexpr qint64 kRadioVfoA = 14195000;  // the simulated radio's VFO A until the front panel moves it

// When the fault comes: between two exchanges of the running link, or just before a connection the
// operator asks for with File > Comm... Accept.
enum class When { Running, AtConnection };

struct Box {
    const char* title;
    const char* text;  // how the box's text begins; <device> stands for the radio's device
};

constexpr const char* kLinked = "Linked";
constexpr const char* kNotAnswering = "Not answering since ";
constexpr const char* kNotFound = "Radio not found";

struct Row {
    const char* name;
    When when = When::Running;
    std::string fault;                  // a front-panel line of the simulated radio
    std::vector<Box> boxes = {};        // the boxes the fault shows, in order
    const char* words = kNotAnswering;  // how the status line the fault leads to begins
    cat::Mode mode = kUsb;              // the mode of every status the panels are given meanwhile
    bool radioMenu = true;              // the Radio menu stays enabled
    std::string clear = "fault clear";  // the front-panel line that ends the fault
    bool acceptAgain = false;           // the operator accepts File > Comm... once it has ended
    // The step of the reply time-out (an answer waits 0.5 to 1.5 steps), shortened from the program's
    // second so that the rows' time-outs pass quickly.
    std::chrono::milliseconds replyStep = 250ms;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// A status answer of the right shape whose values are not the radio's: VFO B received in AM on
// channel 7, RIT on at +120 Hz.
const std::string kOtherStatus = "IF00007050000     +012010007051010010;";
// A meter answer sent unasked. Left in the input, it would be taken as the answer to the next meter
// read, or spoil the next status answer: the next query is one or the other.
const std::string kUnasked = "RM10999;";

// An answer waits 0.5 to 1.5 steps: 0.3 steps late is inside the shortest wait (that row keeps the
// program's own step of a second, so the 200 ms between them holds on a loaded machine), 2 steps past
// the longest.
const Row kRows[] = {
    {.name = "LateInsideTheTimeOut",
     .fault = "fault late match=IF; amount=300",
     .words = kLinked,
     .replyStep = 1s},
    {.name = "LatePastTheTimeOut", .fault = "fault late match=IF; amount=500"},
    {.name = "Dropped", .fault = "fault drop match=IF;"},
    {.name = "Cut", .fault = "fault cut match=IF; amount=20"},
    {.name = "Lengthened", .fault = "fault lengthen match=IF;"},
    {.name = "Noise", .fault = "fault noise match=IF; amount=12"},
    {.name = "Garbage", .fault = "fault replace match=IF; text=" + std::string(37, '#') + ";"},
    {.name = "WellFormedWrongStatus",
     .fault = "fault replace match=IF; \"text=" + kOtherStatus + "\"",
     .words = kLinked,
     .mode = kAm},
    {.name = "Silence", .fault = "fault silence match=IF"},
    {.name = "HangUp",
     .fault = "hangup",
     .boxes = {{"Comms", "The serial line to the radio is lost: <device>\n"}},
     .words = "Line lost at ",
     .clear = "plug"},
    {.name = "UnaskedInput", .fault = "send " + kUnasked, .words = kLinked},
    {.name = "SilenceAtConnection",
     .when = When::AtConnection,
     .fault = "fault silence match=ID",
     .boxes = {{"Radio", "Radio not found!"}},
     .words = kNotFound,
     .radioMenu = false,
     .acceptAgain = true},
    {.name = "WrongModel",
     .when = When::AtConnection,
     .fault = "model 8",
     .words = kNotFound,
     .radioMenu = false,
     .clear = "model 9",
     .acceptAgain = true},
    {.name = "UnreadableModel",
     .when = When::AtConnection,
     .fault = "fault replace match=ID; text=IDx09;",
     .boxes =
         {{"Tavik",
           "Comm Initialization Error 8\n<device>: the radio's answer \"IDx09;\" is not a model number"}},
     .words = kNotFound,
     .acceptAgain = true},
    {.name = "DroppedSlopeAnswer",
     .when = When::AtConnection,
     .fault = "fault drop match=SL; count=1",
     .boxes = {{"RADIO", "Radio Model Tavik Located!"}, {"Comms", "Communication error!"}},
     .words = kLinked},
};

radiosim::Options LinkedAt(const QTemporaryDir& folder) {
    radiosim::Options options;
    options.linkPath = folder.filePath(QStringLiteral("radio")).toStdString();
    return options;
}

// The reads the program makes here; anything else sets something on the radio.
bool IsRead(const std::string& command) {
    static const std::set<std::string> kReads = {"ID;", "IF;", "FA;", "FB;", "FL;",
                                                 "MX;", "SL;", "SH;", "RM;", "SM;"};
    return kReads.count(command) != 0;
}

Strings SetCommands(const Strings& commands) {
    Strings sets;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(sets),
                 [](const std::string& command) { return !IsRead(command); });
    return sets;
}

// The program started and following the radio, every radio panel open, with what the status line
// showed and what the panels were given recorded from then on. The radio's log and the modem lines are
// kept from the start.
class Matrix {
public:
    Matrix() : rig(LinkedAt(folder)) {
        rig.startUp();
        soundWaitsAtStart = InterfaceThreadWaits(DeviceWait::Sound);
        // Every item of the Radio menu, as the operator opens the panels.
        for (int item = 0; item < kRadioItems; ++item) {
            main().item(TavikWindow::Menu::Radio, item)->trigger();
        }
        EXPECT_TRUE(ProgramRig::waitFor([this] { return vfoA() == "14,195,000" && modeChecked("USB"); }));
        RadioModel& model = rig.program->model;
        QObject::connect(&model, &RadioModel::linkChanged, &receiver_,
                         [this] { seen.push_back(statusLine().stateText()); });
        QObject::connect(&model, &RadioModel::statusChanged, &receiver_,
                         [this, &model] { modesRead.push_back(model.mode()); });
        QObject::connect(&model, &RadioModel::vfoChanged, &receiver_, [this, &model](cat::Vfo vfo) {
            if (vfo == cat::Vfo::A) {
                vfoARead.push_back(model.vfo(vfo)->value);
            }
        });
        QObject::connect(&model, &RadioModel::transmitMeterChanged, &receiver_,
                         [this, &model] { meterLevelsRead.push_back(model.transmitMeter()->value.level); });
        rig.dialogs->shown.clear();
    }

    TavikWindow& main() { return rig.program->main(); }
    LinkStatusLine& statusLine() { return main().StatusLine(); }
    QString modeLabel() { return statusLine().findChild<QLabel*>("Mode")->text(); }
    // The first state the status line showed since the records were cleared, or the present one.
    QString firstShown() { return seen.empty() ? statusLine().stateText() : seen.front(); }

    template <typename Control>
    Control& control(const char* window, const char* name) {
        return *rig.program->windows.find(QString::fromLatin1(window))
                    ->findChild<Control*>(QString::fromLatin1(name));
    }
    QString vfoA() { return control<QComboBox>("VFOA", "Frequency").currentText(); }
    bool modeChecked(const QString& name) {
        return control<QRadioButton>("Modes", name.toLatin1().constData()).isChecked();
    }

    void frontPanel(const std::string& line) {
        EXPECT_THAT(rig.sim.frontPanel(line), testing::Not(testing::StartsWith("error"))) << line;
    }

    // The line applied on the link's thread between two of its exchanges. What the radio sends unasked
    // has reached the port when it returns, so it lies there when the next exchange begins.
    void betweenExchanges(const std::string& line) {
        rig.onLink([this, &line](RadioLink&) {
            frontPanel(line);
            if (line.starts_with("send ")) {
                const int length = static_cast<int>(line.size() - 5);
                while (rig.port->bufferedCount() < length && rig.port->waitForInput(1000)) {
                }
            }
        });
    }

    // File > Comm... Accept, and the connection it asks for run with its boxes answered. The front-panel
    // line `before` is applied on the link's thread just ahead of the connection, with no pass between.
    void acceptComm(const std::string& before = {}) {
        QPushButton& accept =
            *rig.program->windows.show<CommParmsWindow>().findChild<QPushButton*>("AcceptButton");
        if (!before.empty()) {
            rig.program->link.post([this, before](RadioLink&) { frontPanel(before); });
        }
        accept.click();
        rig.drain();
    }

    // Lets the program go on as it stands for two rounds of what it then does: two status polls while
    // linked, two tries of the device while the line is lost, otherwise four ticks of the poll timer.
    void twoRounds() {
        const LinkState state = rig.program->link.report().state;
        if (state == LinkState::LineLost) {
            const int opens = rig.port->opens;
            ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.port->opens >= opens + 2; }));
        } else if (TakesEdits(state)) {
            const long polls = statusPolls();
            ASSERT_TRUE(ProgramRig::waitFor([&] { return statusPolls() >= polls + 2; }));
        } else {
            const std::uint64_t ticks = rig.program->link.ticks();
            ASSERT_TRUE(ProgramRig::waitFor([&] { return rig.program->link.ticks() >= ticks + 4; }));
        }
        rig.drain();
    }

    // Whether every panel shows the radio as `vfoa 7,074,000`, `mode lsb` and `slope 3 15` left it, the
    // rest of it unchanged, and takes edits again.
    bool followsTheFrontPanel() {
        return statusLine().stateText() == "Linked" && vfoA() == "7,074,000" && modeChecked("LSB") &&
               modeLabel() == "LSB" && control<QScrollBar>("FILTER", "SL").value() == 3 &&
               control<QScrollBar>("FILTER", "SH").value() == 20 - 15 &&
               control<QRadioButton>("RXTX", "RXVFOA").isChecked() &&
               !control<QCheckBox>("RITXIT", "RIT").isChecked() &&
               control<QRadioButton>("Modes", "LSB").isEnabled();
    }

    QTemporaryDir folder;
    ProgramRig rig;
    QStringList seen;
    std::vector<std::optional<cat::Mode>> modesRead;
    std::vector<qint64> vfoARead;
    std::vector<int> meterLevelsRead;
    long soundWaitsAtStart = 0;

private:
    long statusPolls() const {
        const Strings commands = rig.sim.commands();
        return std::count(commands.begin(), commands.end(), "IF;");
    }

    QObject receiver_;  // last, so its connections go first
};

QString Texts(const std::vector<ScriptedDialogs::Shown>& shown, std::size_t from) {
    QStringList texts;
    for (std::size_t i = from; i < shown.size(); ++i) {
        texts.push_back(shown[i].title + ": " + shown[i].text);
    }
    return texts.join(" | ");
}

// The boxes shown from `from` on are `boxes`, in order.
void ExpectBoxes(const std::vector<ScriptedDialogs::Shown>& shown, std::size_t from,
                 const std::vector<Box>& boxes, const std::string& device) {
    ASSERT_EQ(shown.size() - from, boxes.size()) << Texts(shown, from).toStdString();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const ScriptedDialogs::Shown& box = shown[from + i];
        EXPECT_EQ(box.title, boxes[i].title);
        const QString text =
            QString::fromLatin1(boxes[i].text).replace("<device>", QString::fromStdString(device));
        EXPECT_TRUE(box.text.startsWith(text)) << box.text.toStdString();
    }
}

class FaultMatrixTest : public testing::TestWithParam<Row> {};

TEST_P(FaultMatrixTest, WhatTheOperatorSeesAndHowTheProgramComesBack) {
    const Row& row = GetParam();
    const DurationsForTest durations({.replyStep = row.replyStep, .reconnectInterval = 200ms});
    Matrix m;
    const std::string device = m.rig.sim.devicePath();
    const auto& shown = m.rig.dialogs->shown;

    // The fault, until it has shown itself and the program has gone on under it for two rounds.
    if (row.when == When::Running) {
        m.betweenExchanges(row.fault);
    } else {
        m.acceptComm(row.fault);
    }
    m.modesRead.clear();
    m.vfoARead.clear();
    m.meterLevelsRead.clear();
    ASSERT_TRUE(ProgramRig::waitFor([&] { return m.firstShown().startsWith(row.words); }))
        << m.firstShown().toStdString();
    m.twoRounds();
    ExpectBoxes(shown, 0, row.boxes, device);
    EXPECT_TRUE(m.firstShown().startsWith(row.words)) << m.firstShown().toStdString();
    const bool linked = m.statusLine().stateText() == "Linked";
    EXPECT_EQ(m.modeLabel(), linked ? QString::fromLatin1(cat::ModeName(row.mode)) : QString());
    EXPECT_TRUE(m.modeChecked(QString::fromLatin1(cat::ModeName(row.mode))));
    EXPECT_THAT(m.modesRead, Each(std::optional<cat::Mode>(row.mode)));
    EXPECT_THAT(m.vfoARead, Each(kRadioVfoA));
    EXPECT_THAT(m.meterLevelsRead, Each(0));
    EXPECT_EQ(m.main().menu(TavikWindow::Menu::Radio)->isEnabled(), row.radioMenu);

    // Once the fault has gone the panels follow the radio's front panel again.
    const std::size_t boxesBefore = shown.size();
    m.betweenExchanges(row.clear);
    if (row.acceptAgain) {
        m.acceptComm();
    }
    for (const char* line : {"vfoa 7,074,000", "mode lsb", "slope 3 15"}) {
        m.frontPanel(line);
    }
    ASSERT_TRUE(ProgramRig::waitFor([&] { return m.followsTheFrontPanel(); }))
        << m.statusLine().stateText().toStdString() << " " << m.vfoA().toStdString();
    m.twoRounds();
    ExpectBoxes(
        shown, boxesBefore,
        row.acceptAgain ? std::vector<Box>{{"RADIO", "Radio Model Tavik Located!"}} : std::vector<Box>{},
        device);
    EXPECT_TRUE(m.main().menu(TavikWindow::Menu::Radio)->isEnabled());

    // Over the whole run: only reads went to the radio, DTR stayed down, and the interface never waited
    // on the line, nor on the sound server after start-up.
    EXPECT_EQ(SetCommands(m.rig.sim.commands()), Strings{});
    const auto changes = m.rig.port->changes();
    EXPECT_TRUE(std::none_of(changes.begin(), changes.end(), [](const ModemLineRecorder::LineChange& change) {
        return change.line == ModemLineRecorder::LineChange::Line::Dtr && change.on;
    }));
    EXPECT_EQ(m.rig.port->writtenWhileKeyed, 0u);
    EXPECT_EQ(InterfaceThreadWaits(DeviceWait::Serial), 0);
    EXPECT_EQ(InterfaceThreadWaits(DeviceWait::Sound), m.soundWaitsAtStart);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
