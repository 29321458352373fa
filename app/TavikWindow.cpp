// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavikWindow.h"

#include "LinkStatusLine.h"
#include "Program.h"
#include "ProgramIcon.h"
#include "Twips.h"
#include "config/AboutWindow.h"
#include "memory/MemoryWindow.h"
#include "panels/FilterWindow.h"
#include "panels/MeterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoAWindow.h"
#include "panels/VfoBWindow.h"
#include "platform/Dialogs.h"
#include "platform/Durations.h"
#include "platform/HelpViewer.h"
#include "radio/CommParmsWindow.h"
#include "share/RadioSharing.h"
#include "spectrum/BandScopeWindow.h"
#include "spectrum/Spec3DWindow.h"
#include "spectrum/SpecDisplayWindow.h"
#include "spectrum/WaveParmWindow.h"
#include "voice/MessRecWindow.h"
#include "voice/MixerWindow.h"
#include "voice/VoiceKeyer.h"
#include "voice/VoiceWindow.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

constexpr int kPollInterval = 250;
// Twips: the main window's place, and the top of the first row of windows under it (VFO A's).
constexpr int kLeft = 492;
constexpr int kTop = 720;
constexpr int kPanelsTop = 1140;

}  // namespace

TavikWindow::TavikWindow(Program& program) : program_(program) {
    setObjectName(QStringLiteral("Tavik"));
    setWindowTitle(QStringLiteral("Tavik"));
    setWindowIcon(ProgramIcon());
    idTimer_.setObjectName(QStringLiteral("IDTimer"));
    connect(&idTimer_, &QTimer::timeout, this, [this] { program_.keyer->IdTimerTick(); });
    pollTimer_.setObjectName(QStringLiteral("PollTimer"));
    connect(&pollTimer_, &QTimer::timeout, &program_.link, &LinkThread::Tick);
    connect(&program_.link, &LinkThread::radioMenuEnabled, this,
            [this](bool enabled) { setMenuEnabled(Menu::Radio, enabled); });

    const QKeySequence none;
    addMenu(Menu::File, "file", "&File", 200,
            {{"&About...", none, 201},
             {"&Comm...", none, 202},
             {"-", none, 0},
             {"&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), 203},
             {"&Save...", QKeySequence(Qt::CTRL | Qt::Key_S), 204},
             {"-", none, 0},
             {"&Exit", QKeySequence(Qt::CTRL | Qt::Key_X), 205}},
            &TavikWindow::FileItem);
    addMenu(Menu::Radio, "Radio", "&Radio", 300,
            {{"VFO&A", Qt::Key_F2, 301},
             {"VFO&B", Qt::Key_F3, 302},
             {"&Filter", Qt::Key_F4, 303},
             {"&Meter", Qt::Key_F5, 304},
             {"&RIT/XIT", Qt::Key_F6, 305},
             {"&Mode", Qt::Key_F7, 306},
             {"RXTX", Qt::Key_F8, 306},
             {"Memory...", Qt::Key_F9, 307},
             {"-", none, 0},
             {"&Share the radio", none, 308}},
            &TavikWindow::RadioItem);
    addMenu(Menu::Spectrum, "Spectrum", "&Spectrum", 400,
            {{"&Parameters...", QKeySequence(Qt::SHIFT | Qt::Key_F2), 401},
             {"&Display", QKeySequence(Qt::SHIFT | Qt::Key_F3), 402},
             {"&3DDisplay", QKeySequence(Qt::SHIFT | Qt::Key_F4), 403},
             {"&Band Scope", QKeySequence(Qt::SHIFT | Qt::Key_F5), 404}},
            &TavikWindow::DisplayItem);
    addMenu(Menu::Voice, "Voice", "&Voice", 500,
            {{"&Play...", QKeySequence(Qt::CTRL | Qt::Key_F2), 501},
             {"&Record...", QKeySequence(Qt::CTRL | Qt::Key_F3), 502},
             {"&Voice...", QKeySequence(Qt::CTRL | Qt::Key_F4), 503},
             {"&Mixer", QKeySequence(Qt::CTRL | Qt::Key_F5), 504}},
            &TavikWindow::VoiceItem);
    addMenu(Menu::Help, "Help", "&Help", 0,
            {{"&On Help", none, 0}, {"&General", none, 0}, {"&Contents", none, 0}, {"&Keyboard", none, 0}},
            &TavikWindow::HelpItem);

    // Ctrl+Q ends the program too, as desktop programs do.
    item(Menu::File, kExitItem)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});

    item(Menu::Radio, kShareItem)->setCheckable(true);
    connect(program_.sharing.get(), &RadioSharing::changed, this, &TavikWindow::sharingChanged);

    // Title bar, menu bar and the status line.
    statusLine_ = new LinkStatusLine(program_.link, *program_.dialogs, this);
    setCentralWidget(statusLine_);
    connect(program_.keyer.get(), &VoiceKeyer::notice, statusLine_, &LinkStatusLine::showNotice);
    connect(statusLine_, &LinkStatusLine::heightChanged, this, &TavikWindow::fitStatusLine);
    move(TwipsPoint(kLeft, kTop));
    fitStatusLine();
    program_.windows.places().setMainWindow(*this, Twips(kPanelsTop) - Twips(kTop));

    sharingChanged();

    if (program_.configuration.Record().MessageSlots[1].IdEnabled == 1) {
        idTimer_.setInterval(CurrentDurations().idTick);
        idTimer_.start();
    }
}

void TavikWindow::addMenu(Menu menu, const char* name, const char* caption, int helpContext,
                          const std::vector<ItemSpec>& items, void (TavikWindow::*handler)(int)) {
    QMenu* bar = menuBar()->addMenu(QString::fromLatin1(caption));
    bar->setObjectName(QString::fromLatin1(name));
    bar->menuAction()->setProperty("helpContext", helpContext);
    std::vector<QAction*>& actions = items_[static_cast<int>(menu)];
    for (const ItemSpec& spec : items) {
        const int index = static_cast<int>(actions.size());
        QAction* action = spec.caption == std::string_view("-")
                              ? bar->addSeparator()
                              : bar->addAction(QString::fromLatin1(spec.caption));
        action->setShortcut(spec.shortcut);
        action->setProperty("helpContext", spec.helpContext);
        connect(action, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
        actions.push_back(action);
    }
    menus_[static_cast<int>(menu)] = bar;
}

QMenu* TavikWindow::menu(Menu menu) const {
    return menus_[static_cast<int>(menu)];
}

QAction* TavikWindow::item(Menu menu, int index) const {
    return items_[static_cast<int>(menu)].at(index);
}

void TavikWindow::setMenuEnabled(Menu which, bool enabled) {
    // A disabled menu also keeps its items' shortcut keys from working in this window.
    menu(which)->setEnabled(enabled);
    menu(which)->menuAction()->setEnabled(enabled);
}

void TavikWindow::startPolling() {
    pollTimer_.setInterval(kPollInterval);
    pollTimer_.start();
}

void TavikWindow::FileItem(int index) {
    switch (index) {
        case kAboutItem:
            program_.windows.get<AboutWindow>().exec();
            break;
        case kCommItem:
            program_.windows.show<CommParmsWindow>();
            break;
        case kOpenItem:
            program_.configuration.OpenConfiguration();
            break;
        case kSaveItem:
            program_.configuration.SaveConfigurationAs();
            break;
        case kExitItem:
            ExitProgram();
            break;
        default:
            break;
    }
}

void TavikWindow::RadioItem(int index) {
    switch (index) {
        case 0:
            program_.windows.show<VfoAWindow>();
            break;
        case 1:
            program_.windows.show<VfoBWindow>();
            break;
        case 2:
            program_.windows.show<FilterWindow>();
            break;
        case 3:
            program_.windows.show<MeterWindow>();
            break;
        case 4:
            program_.windows.show<RitXitWindow>();
            break;
        case 5:
            program_.windows.show<ModesWindow>();
            break;
        case 6:
            program_.windows.show<RxTxWindow>();
            break;
        case 7:
            program_.windows.show<MemoryWindow>();
            break;
        case kShareItem:
            program_.sharing->toggle();
            break;
        default:
            break;
    }
}

void TavikWindow::enableOtherSpectrumItems(int openItem, bool enabled) {
    std::erase(openSpectrumItems_, openItem);
    if (!enabled) {
        openSpectrumItems_.push_back(openItem);
    }
    const auto excludes = [](int open, int other) {
        const bool scopeAndParameters = (open == kBandScopeItem && other == kParametersItem) ||
                                        (open == kParametersItem && other == kBandScopeItem);
        return open != other && !scopeAndParameters;
    };
    for (const int index : {kParametersItem, kDisplayItem, kDisplay3DItem, kBandScopeItem}) {
        const bool kept = std::any_of(openSpectrumItems_.begin(), openSpectrumItems_.end(),
                                      [&](int open) { return excludes(open, index); });
        item(Menu::Spectrum, index)->setEnabled(!kept);
    }
}

void TavikWindow::DisplayItem(int index) {
    if (index == kParametersItem) {
        program_.windows.show<WaveParmWindow>();
    } else if (index == kDisplayItem) {
        program_.windows.show<SpecDisplayWindow>();
    } else if (index == kDisplay3DItem) {
        program_.windows.show<Spec3DWindow>();
    } else if (index == kBandScopeItem) {
        program_.windows.show<BandScopeWindow>();
    }
}

void TavikWindow::VoiceItem(int index) {
    switch (index) {
        case kPlayItem:
            program_.keyer->PlayFromMenu();
            break;
        case kRecordItem:
            StartRecording(program_);
            break;
        case kVoiceItem:
            program_.windows.show<VoiceWindow>();
            break;
        case kMixerItem:
            program_.windows.show<MixerWindow>();
            break;
        default:
            break;
    }
}

// One request to the help viewer per item.
void TavikWindow::HelpItem(int index) {
    HelpViewer& help = *program_.help;
    switch (index) {
        case kOnHelpItem:
            help.help(HelpCommand::HelpOnHelp);
            break;
        case kGeneralItem:
            help.help(HelpCommand::ShowTopic, kGeneralTopic);
            break;
        case kContentsItem:
            help.help(HelpCommand::ShowTopic, kContentsTopic);
            break;
        case kKeyboardItem:
            help.help(HelpCommand::ShowTopic, kKeyboardTopic);
            break;
        default:
            break;
    }
}

void TavikWindow::ExitProgram() {
    program_.configuration.SaveConfiguration();
    program_.windows.keepPlaces();
    program_.help->help(HelpCommand::Close);
    program_.keyer->Shutdown();
    if (MessRecWindow* recorder = program_.windows.find<MessRecWindow>()) {
        recorder->EndOfProgram();
    }
    program_.link.UnkeyTransmitter();
    program_.endProgram();
}

void TavikWindow::sharingChanged() {
    const RadioSharing& sharing = *program_.sharing;
    item(Menu::Radio, kShareItem)->setChecked(sharing.on());
    statusLine_->showSharing(sharing.statusText(), sharing.statusDetail());
}

// The window is as wide as it was laid out and as tall as its menu bar and status line need at that width.
void TavikWindow::fitStatusLine() {
    const int width = Twips(4272);
    const int line = statusLine_->hasHeightForWidth() ? statusLine_->heightForWidth(width)
                                                      : statusLine_->sizeHint().height();
    setFixedSize(width, menuBar()->sizeHint().height() + line);
}

void TavikWindow::closeEvent(QCloseEvent* event) {
    ExitProgram();
    event->accept();
}
