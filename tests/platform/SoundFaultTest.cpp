// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure of the sound server reaches the operator in one box titled "Sound" that names the server
// or the device and says in words what happened and what Tavik was doing. The server is one of the
// test's own (OwnSoundServer), killed, stopped, refusing or stripped of its sink while the program uses
// it as an operator would: Wave Parameters, the spectrum display, the waterfall, a keyed message, the
// recorder, the mixer.
#include "OwnSoundServer.h"
#include "ProgramRig.h"
#include "SoundSupport.h"
#include "TavikWindow.h"
#include "config/ConfigRecord.h"
#include "platform/WaveAudio.h"
#include "spectrum/Spec3DWindow.h"
#include "voice/MessRecWindow.h"
#include "voice/VoiceKeyer.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <iostream>

#include <unistd.h>

namespace {

enum class Fault { NotRunning, Refused, Killed, Stalled, SinkGone };
enum class Use { WaveParameters, SpectrumDisplay, Waterfall, KeyedMessage, Recorder, Mixer };

struct SoundRig {
    explicit SoundRig(OwnSoundServer& server) : server(server) {
        rig.program->wave = PcmFormat(11025, 16, 1);
        rig.program->main();
        rig.connect();
        rig.dialogs->shown.clear();
    }

    TavikWindow& main() { return rig.program->main(); }
    Program& program() { return *rig.program; }
    QStringList boxes() { return rig.dialogs->messages(); }

    // Starts `use`, and returns once it runs (for the uses that run on), so a fault can meet it.
    void start(Use use) {
        switch (use) {
            case Use::WaveParameters:
                main().item(TavikWindow::Menu::Spectrum, TavikWindow::kParametersItem)->trigger();
                break;
            case Use::SpectrumDisplay:
                main().item(TavikWindow::Menu::Spectrum, TavikWindow::kDisplayItem)->trigger();
                break;
            case Use::Waterfall: {
                main().item(TavikWindow::Menu::Spectrum, TavikWindow::kDisplay3DItem)->trigger();
                auto& waterfall = program().windows.show<Spec3DWindow>();
                QTest::mouseClick(waterfall.findChild<QCheckBox*>("Continue"), Qt::LeftButton, {},
                                  QPoint(6, 8));
                QTest::mouseClick(waterfall.findChild<QPushButton*>("StartSpec"), Qt::LeftButton);
                ProgramRig::waitFor([&] { return program().audioBusy.isSet(); });
                // A row drawn: the record stream is on its source, so a source removed now is one the
                // server names, not one the stream was still looking for.
                ProgramRig::waitFor([&] { return waterfall.row() > 1; });
                break;
            }
            case Use::KeyedMessage: {
                const QString file = rig.path(QStringLiteral("cq.wav"));
                WriteToneWav(file, 1000, 5.0);
                MessageSlot& slot = program().configuration.Record().MessageSlots[2];
                SetFixedText(slot.FileName, file.toStdString());
                slot.KeyXmit = 1;
                program().keyer->PlayMessage(2, file);
                ProgramRig::waitFor([&] { return rig.port->dtr(); });
                break;
            }
            case Use::Mixer:
                main().item(TavikWindow::Menu::Voice, TavikWindow::kMixerItem)->trigger();
                break;
            case Use::Recorder:
                rig.dialogs->files = {rig.path(QStringLiteral("take.wav"))};
                main().item(TavikWindow::Menu::Voice, TavikWindow::kRecordItem)->trigger();
                QTest::mouseClick(program().windows.show<MessRecWindow>().findChild<QPushButton*>("RecStart"),
                                  Qt::LeftButton);
                ProgramRig::waitFor([&] { return program().waveAudio->recordedFrames() > 0; });
                break;
        }
    }

    OwnSoundServer& server;
    ProgramRig rig;
};

TEST(SoundFaultTest, EachFailureOfTheSoundServerIsOneBoxTitledSoundInWords) {
    const struct {
        const char* what;
        Fault fault;
        bool before;  // the fault is there before the use starts, or meets it running
        Use use;
        const char* text;  // %1: the server's address
    } cases[] = {
        {"not running, Wave Parameters opened", Fault::NotRunning, true, Use::WaveParameters,
         "The sound server at %1 is not running (connection refused) while Tavik asked the sound input for "
         "its "
         "formats. Start it (it comes with the desktop session) and try again."},
        {"not running, the Mixer opened", Fault::NotRunning, true, Use::Mixer,
         "The sound server at %1 is not running (connection refused) while the Mixer asked for the sound "
         "devices. "
         "Start it (it comes with the desktop session) and try again."},
        {"refusing Tavik, the spectrum display opened", Fault::Refused, true, Use::SpectrumDisplay,
         "The sound server at %1 refused Tavik (access denied) while the Spectrum Display was capturing. Run "
         "Tavik "
         "as the user of the desktop session."},
        {"stalled, the spectrum display opened", Fault::Stalled, true, Use::SpectrumDisplay,
         "The sound server at %1 did not answer within 3.0 s (timeout) while the Spectrum Display was "
         "capturing: "
         "it is stalled or overloaded."},
        {"killed during a keyed message", Fault::Killed, false, Use::KeyedMessage,
         "The sound server at %1 stopped (connection terminated) while Message 1 was playing. Once it runs "
         "again, "
         "try again."},
        {"stalled during a keyed message", Fault::Stalled, false, Use::KeyedMessage,
         "The sound server at %1 stopped taking audio while Message 1 was playing: it did not finish within "
         "its "
         "length and 2.0 s. The server is stalled, or the output is suspended."},
        {"the sink removed during a keyed message", Fault::SinkGone, false, Use::KeyedMessage,
         "The sound output tavik_own is gone (entity killed) while Message 1 was playing: it was removed or "
         "unplugged. Choose another in the desktop's sound settings and try again."},
        {"the source removed under the waterfall", Fault::SinkGone, false, Use::Waterfall,
         "The sound input tavik_own.monitor is gone (entity killed) while the 3D Spectrum was capturing: it "
         "was "
         "removed or unplugged. Choose another in the desktop's sound settings and try again."},
        {"killed while recording", Fault::Killed, false, Use::Recorder,
         "The sound server at %1 stopped (connection terminated) while the recorder was recording. Once it "
         "runs "
         "again, try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault == Fault::Refused && getuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.what
                      << ": a server of another user can be started by root alone\n";
            continue;
        }
        OwnSoundServer server(true, c.fault == Fault::Refused ? OwnSoundServer::Access::OtherUser
                                                              : OwnSoundServer::Access::Anonymous);
        ASSERT_TRUE(server.ready()) << server.log().toStdString();
        SoundRig sound(server);
        const std::function<void()> fault = [&] {
            switch (c.fault) {
                case Fault::NotRunning:
                case Fault::Killed:
                    server.kill();
                    break;
                case Fault::Stalled:
                    server.stall();
                    break;
                case Fault::SinkGone:
                    ASSERT_TRUE(server.removeSink());
                    break;
                case Fault::Refused:
                    break;
            }
        };
        if (c.before) {
            fault();
            sound.start(c.use);
        } else {
            sound.start(c.use);
            fault();
        }
        ASSERT_TRUE(ProgramRig::waitFor([&] { return !sound.boxes().isEmpty(); }));
        // Whatever was using the sound has given it up, and said nothing more.
        ASSERT_TRUE(ProgramRig::waitFor([&] { return !sound.program().audioBusy.isSet(); }));
        server.resume();
        EXPECT_EQ(sound.boxes(), QStringList{QString::fromLatin1(c.text).arg(server.address())});
        EXPECT_EQ(sound.rig.dialogs->titles(), QStringList{"Sound"});
        EXPECT_FALSE(sound.rig.port->dtr());
    }
}

// A server that answers with no sound input at all is no failure of the server: start-up says there
// is no device, as it always has, and keeps the sound menus off.
TEST(SoundFaultTest, AServerWithoutSourcesIsNoWaveDeviceAtStartUp) {
    OwnSoundServer server(false);
    ASSERT_TRUE(server.ready());
    ProgramRig rig;
    rig.startUp();
    EXPECT_EQ(rig.dialogs->messages().back(), "No wave audio device found!");
    EXPECT_EQ(rig.dialogs->titles().back(), "ERROR");
    EXPECT_FALSE(rig.program->main().menu(TavikWindow::Menu::Voice)->isEnabled());
}

}  // namespace
