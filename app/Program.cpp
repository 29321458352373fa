// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "DataFiles.h"
#include "KeyRouter.h"
#include "LinkStatusLine.h"
#include "TavikWindow.h"
#include "Twips.h"
#include "WindowControls.h"
#include "config/AboutWindow.h"
#include "config/ConfigRecord.h"
#include "memory/MemListWindow.h"
#include "memory/MemoryWindow.h"
#include "panels/FilterWindow.h"
#include "panels/MeterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoWindow.h"
#include "platform/AudioMixer.h"
#include "platform/Dialogs.h"
#include "platform/HelpViewer.h"
#include "platform/SerialPort.h"
#include "platform/WaveAudio.h"
#include "platform/WaveIn.h"
#include "radio/CommParmsWindow.h"
#include "share/RadioSharing.h"
#include "share/ShareWindow.h"
#include "share/TransmitterHolder.h"
#include "spectrum/BandScopeWindow.h"
#include "spectrum/ModelScopeRadio.h"
#include "spectrum/Spec3DWindow.h"
#include "spectrum/SpecDisplayWindow.h"
#include "spectrum/WaveParmWindow.h"
#include "voice/MessRecWindow.h"
#include "voice/MixerWindow.h"
#include "voice/PlaybackView.h"
#include "voice/PlaybackWindow.h"
#include "voice/VoiceKeyer.h"
#include "voice/VoiceWindow.h"
#include "web/RemoteAccess.h"
#include "web/RemoteWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>

namespace {

// Twips: the main window's top, and the top of the first row of windows under it (VFO A's).
constexpr int kMainTop = 720;
constexpr int kPanelsTop = 1140;

// The analyser's windows, by the Spectrum items that open them: while one is open, the others are kept
// from changing the format under it or capturing beside it. The band scope captures in a format of its
// own, so the Wave Parameters and the band scope keep each other out of nothing.
struct SpectrumWindow {
    const char* name;
    int item;
};
constexpr SpectrumWindow kSpectrumWindows[] = {{WaveParmWindow::kName, TavikWindow::kParametersItem},
                                               {SpecDisplayWindow::kName, TavikWindow::kDisplayItem},
                                               {Spec3DWindow::kName, TavikWindow::kDisplay3DItem},
                                               {BandScopeWindow::kName, TavikWindow::kBandScopeItem}};

bool KeepsOut(const SpectrumWindow& open, const SpectrumWindow& other) {
    const auto is = [](const SpectrumWindow& window, int item) { return window.item == item; };
    const bool scopeAndParameters = (is(open, TavikWindow::kBandScopeItem) && is(other, TavikWindow::kParametersItem)) ||
                                    (is(open, TavikWindow::kParametersItem) && is(other, TavikWindow::kBandScopeItem));
    return open.item != other.item && !scopeAndParameters;
}

// The names of our own items at the end of the Radio menu, after a separator, so the panels keep their
// places: sharing on and off, and its window; the remote station's window, checked while it is open.
constexpr char kShareItem[] = "ShareRadio";
constexpr char kShareWindowItem[] = "ShareWindow";
constexpr char kRemoteItem[] = "RemoteStation";

}  // namespace

// The Voice Message window as the voice keyer shows what it has in hand: made when it is first shown.
class Program::PlaybackShown : public PlaybackView {
public:
    explicit PlaybackShown(WindowRegistry& windows) : windows_(windows) {}

    void showWaiting(const QString& name) override { shown().showWaiting(name); }
    void showStarting(const QString& name) override { shown().showStarting(name); }
    void showPlaying(const QString& name, double seconds) override { shown().showPlaying(name, seconds); }
    bool showNote(const QString& text) override {
        PlaybackWindow* window = windows_.find<PlaybackWindow>();
        if (window == nullptr || !window->isVisible()) {
            return false;
        }
        window->showNote(text);
        return true;
    }
    void close() override {
        if (PlaybackWindow* window = windows_.find<PlaybackWindow>()) {
            window->close();
        }
    }

private:
    PlaybackWindow& shown() { return windows_.show<PlaybackWindow>(); }

    WindowRegistry& windows_;
};

Program::Program(std::unique_ptr<SerialPort> serialPort, std::unique_ptr<Dialogs> dialogBoxes,
                 std::unique_ptr<WaveIn> soundInput)
    : port(std::move(serialPort)),
      dialogs(std::move(dialogBoxes)),
      waveIn(std::move(soundInput)),
      // The help window opens at its remembered place, as the registry's windows do, and Ctrl+Q ends
      // the program there too.
      help(std::make_unique<QtHelpViewer>(QString(),
                                          [this](QWidget& window) {
                                              places.watch(window);
                                              EnableQuitKey(window);
                                          })),
      capture(*waveIn, audioBusy, *dialogs),
      configuration(comm, wave, *dialogs),
      mixer(std::make_unique<PulseAudioMixer>()),
      link(*port, *dialogs, clock),
      places(settings),
      windows(places, settings),
      waveAudio(std::make_unique<WaveAudio>()),
      endProgram([] { QCoreApplication::exit(0); }),
      playbackShown_(std::make_unique<PlaybackShown>(windows)) {
    QObject::connect(&link, &LinkThread::reading, &model, &RadioModel::take);
    settings.movedAside = [this](const QString& movedTo, const QString& reason) {
        tellSettingsSetAside(movedTo, reason);
    };
    settings.writeFailed = [this](const QString& reason) { tellSettingsFailure(reason); };
    keyer = std::make_unique<VoiceKeyer>(audioBusy, *waveAudio, link, *dialogs, configuration, settings,
                                         *playbackShown_);
    transmitter = std::make_unique<TransmitterHolder>(link, *port, [this] { return keyer->playing(); });
    QObject::connect(keyer.get(), &VoiceKeyer::keyingTransmitter, transmitter.get(),
                     &TransmitterHolder::releaseAll);
    sharing = std::make_unique<RadioSharing>(link, *transmitter, clock, settings, *dialogs);
    remote = std::make_unique<RemoteAccess>(
        RemoteAccessParts{model, link, *transmitter, configuration, clock, settings, *dialogs, *waveIn,
                          InstalledDataFolder() + QStringLiteral("/tavik-web")});
    defineWindows();
    keys_ = std::make_unique<KeyRouter>([this]() -> TavikWindow& { return main(); },
                                        [this]() -> HelpViewer& { return *help; });
}

Program::~Program() {
    keys_.reset();
    // No client keys or asks anything more; DTR down and the playback ended before anything else goes.
    remote.reset();
    sharing.reset();
    transmitter.reset();
    keyer.reset();
    waveAudio.reset();
    // The link's thread ends before the windows it reports to.
    link.stop();
}

// Each window with what it uses, by its name.
void Program::defineWindows() {
    const auto define = [this](const char* name, WindowRegistry::Factory make) {
        windows.define(QString::fromLatin1(name), std::move(make));
    };
    for (const cat::Vfo vfo : {cat::Vfo::A, cat::Vfo::B}) {
        define(VfoWindow::NameOf(vfo), [this, vfo] { return new VfoWindow(vfo, model, link, settings); });
    }
    define(FilterWindow::kName, [this] { return new FilterWindow(model, link); });
    define(MeterWindow::kName, [this] { return new MeterWindow(model, link); });
    define(RitXitWindow::kName, [this] { return new RitXitWindow(model, link); });
    define(ModesWindow::kName, [this] { return new ModesWindow(model, link); });
    define(RxTxWindow::kName, [this] { return new RxTxWindow(model, link); });
    define(MemoryWindow::kName, [this] {
        auto* editor = new MemoryWindow(model, link, configuration, *dialogs);
        QObject::connect(editor, &MemoryWindow::listRequested, editor, [this, editor] { showMemoryList(*editor); });
        return editor;
    });
    define(MemListWindow::kName, [this] {
        auto* list = new MemListWindow(model, link, configuration);
        QObject::connect(list, &MemListWindow::channelPicked, list, [this](int channel) { goToChannel(channel); });
        return list;
    });
    define(CommParmsWindow::kName,
           [this] { return new CommParmsWindow(comm, configuration.Record(), [this] { connectRadio(); }); });
    define(WaveParmWindow::kName, [this] { return new WaveParmWindow(wave, capture); });
    define(SpecDisplayWindow::kName, [this] { return new SpecDisplayWindow(wave, capture, *dialogs); });
    define(Spec3DWindow::kName, [this] { return new Spec3DWindow(wave, capture, *dialogs, model, link); });
    define(BandScopeWindow::kName, [this] {
        return new BandScopeWindow({std::make_unique<ModelScopeRadio>(model, link), *waveIn, audioBusy, *dialogs,
                                    settings.values(), [this] { settings.save(); }});
    });
    define(VoiceWindow::kName, [this] { return new VoiceWindow(configuration, *keyer, *dialogs); });
    define(MessRecWindow::kName, [this] { return new MessRecWindow(*waveAudio, audioBusy, *dialogs); });
    define(MixerWindow::kName, [this] { return new MixerWindow(*mixer, *dialogs); });
    define(PlaybackWindow::kName, [this] { return new PlaybackWindow(*keyer); });
    define(ShareWindow::kName, [this] { return new ShareWindow(*sharing); });
    define(RemoteWindow::kName, [this] { return new RemoteWindow(*remote); });
}

// The memory list is made by the LIST click: it reads every channel, with the hourglass on the editor
// until the read ends. One hidden by a failed read is shown again as it is.
void Program::showMemoryList(QWidget& editor) {
    const bool reading = windows.find<MemListWindow>() == nullptr;
    windows.show<MemListWindow>();
    if (reading) {
        static_cast<MemoryWindow&>(editor).ShowListReading();
    }
}

// A row picked in the memory list: the editor shows and reads that channel.
void Program::goToChannel(int channel) {
    MemoryWindow* editor = windows.find<MemoryWindow>();
    (editor != nullptr ? *editor : windows.show<MemoryWindow>()).GoToChannel(channel);
}

TavikWindow& Program::main() {
    if (main_ == nullptr) {
        buildMain();
    }
    return *main_;
}

// The main menu's tables: the Part's items in their places, their actions here.
void Program::buildMain() {
    const QKeySequence none;
    const auto show = [this](const char* name) { return [this, name] { windows.show(QString::fromLatin1(name)); }; };
    const auto topic = [this](int number) { return [this, number] { help->help(HelpCommand::ShowTopic, number); }; };
    using Menu = TavikWindow::Menu;
    const std::vector<TavikWindow::MenuTable> menus = {
        {Menu::File,
         "file",
         "&File",
         200,
         {{"&About...", none, 201, [this] { showAbout(); }},
          {"&Comm...", none, 202, show(CommParmsWindow::kName)},
          {"-", none, 0, {}},
          {"&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), 203, [this] { configuration.OpenConfiguration(); }},
          {"&Save...", QKeySequence(Qt::CTRL | Qt::Key_S), 204, [this] { configuration.SaveConfigurationAs(); }},
          {"-", none, 0, {}},
          {"&Exit", QKeySequence(Qt::CTRL | Qt::Key_X), 205, [this] { exit(); }}}},
        {Menu::Radio,
         "Radio",
         "&Radio",
         300,
         {{"VFO&A", Qt::Key_F2, 301, show(VfoWindow::kVfoAName)},
          {"VFO&B", Qt::Key_F3, 302, show(VfoWindow::kVfoBName)},
          {"&Filter", Qt::Key_F4, 303, show(FilterWindow::kName)},
          {"&Meter", Qt::Key_F5, 304, show(MeterWindow::kName)},
          {"&RIT/XIT", Qt::Key_F6, 305, show(RitXitWindow::kName)},
          {"&Mode", Qt::Key_F7, 306, show(ModesWindow::kName)},
          {"RXTX", Qt::Key_F8, 306, show(RxTxWindow::kName)},
          {"Memory...", Qt::Key_F9, 307, show(MemoryWindow::kName)},
          {"-", none, 0, {}},
          {"&Share the radio", none, 308, [this] { sharing->toggle(); }, kShareItem, true},
          {"S&hare the radio...", none, 309, show(ShareWindow::kName), kShareWindowItem},
          {"R&emote station...", none, 311, [this] { showRemoteWindow(); }, kRemoteItem, true}}},
        {Menu::Spectrum,
         "Spectrum",
         "&Spectrum",
         400,
         {{"&Parameters...", QKeySequence(Qt::SHIFT | Qt::Key_F2), 401, show(WaveParmWindow::kName)},
          {"&Display", QKeySequence(Qt::SHIFT | Qt::Key_F3), 402, show(SpecDisplayWindow::kName)},
          {"&3DDisplay", QKeySequence(Qt::SHIFT | Qt::Key_F4), 403, show(Spec3DWindow::kName)},
          {"&Band Scope", QKeySequence(Qt::SHIFT | Qt::Key_F5), 404, show(BandScopeWindow::kName)}}},
        {Menu::Voice,
         "Voice",
         "&Voice",
         500,
         {{"&Play...", QKeySequence(Qt::CTRL | Qt::Key_F2), 501, [this] { keyer->PlayFromMenu(); }},
          {"&Record...", QKeySequence(Qt::CTRL | Qt::Key_F3), 502, [this] { startRecording(); }},
          {"&Voice...", QKeySequence(Qt::CTRL | Qt::Key_F4), 503, show(VoiceWindow::kName)},
          {"&Mixer", QKeySequence(Qt::CTRL | Qt::Key_F5), 504, show(MixerWindow::kName)}}},
        {Menu::Help,
         "Help",
         "&Help",
         0,
         {{"&On Help", none, 0, [this] { help->help(HelpCommand::HelpOnHelp); }},
          {"&General", none, 0, topic(TavikWindow::kGeneralTopic)},
          {"&Contents", none, 0, topic(TavikWindow::kContentsTopic)},
          {"&Keyboard", none, 0, topic(TavikWindow::kKeyboardTopic)}}},
    };
    main_ = std::make_unique<TavikWindow>(menus, model, *dialogs, [this] { exit(); });
    TavikWindow& window = *main_;
    // Ctrl+Q ends the program too, as desktop programs do.
    window.item(Menu::File, TavikWindow::kExitItem)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    places.setMainWindow(window, Twips(kPanelsTop) - Twips(kMainTop));
    places.watch(window);

    LinkStatusLine& line = window.StatusLine();
    QObject::connect(keyer.get(), &VoiceKeyer::notice, &line, &LinkStatusLine::showNotice);
    const auto sharingChanged = [this, &window, &line] {
        window.item(kShareItem)->setChecked(sharing->on());
        line.showSharing(sharing->statusText(), sharing->statusDetail());
    };
    QObject::connect(sharing.get(), &RadioSharing::changed, &window, sharingChanged);
    sharingChanged();
    const auto remoteChanged = [this, &window, &line] {
        window.item(kRemoteItem)->setChecked(remote->on());
        line.showRemote(remote->statusText(), remote->statusDetail());
    };
    QObject::connect(remote.get(), &RemoteAccess::changed, &window, remoteChanged);
    remoteChanged();
    // Any network client that keys, a browser or a rigctl client: the operator's click drops it at once,
    // and a browser is told why.
    const auto holderChanged = [this, &line] { line.showTransmitterHolder(transmitter->holderText()); };
    QObject::connect(transmitter.get(), &TransmitterHolder::holderChanged, &line, holderChanged);
    holderChanged();
    QObject::connect(&line, &LinkStatusLine::takeBack, transmitter.get(), [this] {
        remote->takeBackTransmitter();
        transmitter->releaseAll();
    });
    followSpectrumWindows();
}

// The Spectrum items follow the analyser's windows as they open and close.
void Program::followSpectrumWindows() {
    const auto apply = [this] {
        for (const SpectrumWindow& item : kSpectrumWindows) {
            bool keptOut = false;
            for (const SpectrumWindow& open : kSpectrumWindows) {
                keptOut = keptOut || (KeepsOut(open, item) && windows.find(QString::fromLatin1(open.name)) != nullptr);
            }
            main_->item(TavikWindow::Menu::Spectrum, item.item)->setEnabled(!keptOut);
        }
    };
    QObject::connect(&windows, &WindowRegistry::opened, main_.get(), apply);
    QObject::connect(&windows, &WindowRegistry::closed, main_.get(), apply);
    apply();
}

// The item's check says whether the station is open, whatever the click made of it.
void Program::showRemoteWindow() {
    windows.show(QString::fromLatin1(RemoteWindow::kName));
    main_->item(kRemoteItem)->setChecked(remote->on());
}

// The About box is modal: it is made for its showing, at its remembered place, and goes with OK.
void Program::showAbout() {
    AboutWindow about;
    places.watch(about);
    about.exec();
}

void Program::connectRadio(std::function<void()> then) {
    // The device is worked out at each call, so a reconnect follows a changed configuration.
    link.ConnectRadio(comm, PortDevice(comm, SerialDevicePath(configuration.Record())), std::move(then));
}

void Program::startRecording() {
    const std::optional<QString> file = dialogs->chooseFile(Dialogs::FileMode::Save, QStringLiteral("*.Wav"),
                                                            QStringLiteral("Define WAV file for record"));
    if (!file || file->contains(QLatin1Char('*')) || file->contains(QLatin1Char('?'))) {
        return;
    }
    audioBusy.AcquireAudio(AudioUse::Recording, &recorderTurn_,
                           [this, name = *file] { windows.show<MessRecWindow>().openFor(name); });
}

void Program::exit() {
    configuration.SaveConfiguration();
    windows.keepPlaces();
    help->help(HelpCommand::Close);
    keyer->Shutdown();
    remote->Shutdown();
    if (MessRecWindow* recorder = windows.find<MessRecWindow>()) {
        recorder->EndOfProgram();
    }
    link.UnkeyTransmitter();
    endProgram();
}

void Program::tellSettingsSetAside(const QString& movedTo, const QString& reason) {
    const QString file = QDir::toNativeSeparators(settings.fileName());
    const QString text =
        movedTo.isEmpty()
            ? QStringLiteral(
                  "Tavik cannot read its settings file %1: %2. It leaves the file as it is and saves "
                  "no settings until it ends; the window places and options are the usual ones.")
                  .arg(file, reason)
            : QStringLiteral(
                  "Tavik cannot read its settings file %1: %2. The file is kept as it was, renamed "
                  "%3; Tavik starts a new one with the usual window places and options.")
                  .arg(file, reason, QDir::toNativeSeparators(movedTo));
    dialogs->message(text, QStringLiteral("Settings"));
}

void Program::tellSettingsFailure(const QString& reason) {
    if (settingsFailureTold_) {
        return;
    }
    settingsFailureTold_ = true;
    dialogs->message(
        QStringLiteral(
            "Tavik's settings (the window places, the VFO windows' saved frequencies, the sharing) "
            "cannot be saved to %1: %2. They last until Tavik ends.")
            .arg(QDir::toNativeSeparators(settings.fileName()), reason),
        QStringLiteral("Settings"));
}
