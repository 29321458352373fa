// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer against the private PulseAudio server's own devices and volumes.
#include "ProgramRig.h"
#include "TavikWindow.h"
#include "platform/AudioMixer.h"
#include "voice/MixerWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <mutex>
#include <optional>

namespace {

// The real mixer, with the volume words sent to it counted.
class CountingMixer : public AudioMixer {
public:
    MixerListing devices() override { return real_.devices(); }
    std::optional<std::uint32_t> volume(const MixerDevice& device) override { return real_.volume(device); }
    // The window's requests run beside the interface, so the list is guarded. The word is noted
    // before the server is called, and the lock is let go first, so that sent() never waits for
    // the server.
    bool setVolume(const MixerDevice& device, std::uint32_t word) override {
        {
            const std::lock_guard lock(mutex_);
            sent_.push_back(word);
        }
        return real_.setVolume(device, word);
    }
    // Returns a copy made under the lock, which a test can go on reading while further words are
    // being sent.
    std::vector<std::uint32_t> sent() const {
        const std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    PulseAudioMixer real_;
    mutable std::mutex mutex_;
    std::vector<std::uint32_t> sent_;
};

// Blocks until pactl has ended and returns its exit code, so the next step finds the command
// already carried out.
int Pactl(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("pactl"), arguments);
}

struct MixerRig {
    // The order matters: the sink is put at 100 %, the counting mixer replaces the program's own,
    // and then the window is opened, so the window's first reading finds a known volume and goes
    // through the counter.
    explicit MixerRig(const QString& fullVolumeSink = QStringLiteral("tavik_null")) : sink_(fullVolumeSink) {
        Pactl({"set-sink-volume", fullVolumeSink, "100%"});
        auto counting = std::make_unique<CountingMixer>();
        // The program takes ownership below; this plain pointer is for looking at the count and is
        // valid as long as the program keeps that mixer.
        mixer = counting.get();
        rig.program->mixer = std::move(counting);
        rig.program->main().item(TavikWindow::Menu::Voice, TavikWindow::kMixerItem)->trigger();
        // Waits until the devices are listed and the left slider has left 0, which shows that the
        // volume has been read. The sink was set to full volume above, so 0 cannot be its true
        // reading.
        ProgramRig::waitFor([this] { return window().listed().size() > 0 && bar("LeftVol").value() > 0; });
    }

    MixerWindow& window() { return *rig.program->windows.find<MixerWindow>(); }
    QScrollBar& bar(const char* name) { return *window().findChild<QScrollBar*>(name); }
    QCheckBox& gang() { return *window().findChild<QCheckBox*>("Gang"); }
    QComboBox& list() { return *window().findChild<QComboBox*>("InputCbx"); }
    // The list box and listed() run in the same order, so the box's index picks the device. It
    // needs a filled list with an entry selected.
    MixerDevice selected() { return window().listed()[static_cast<std::size_t>(list().currentIndex())]; }
    // The device's volume word once everything sent has been set.
    std::uint32_t deviceWord() {
        // Slider moves reach the server in the background; without this wait the word read could
        // be the one from before the move.
        ProgramRig::waitFor([this] { return window().settled(); });
        // A mixer of its own asks the server, so the answer does not come from the window or its
        // counting mixer. The device must still exist, as the result is used unchecked.
        return *PulseAudioMixer().volume(selected());
    }

    // A later rig of the same test hears the sink's monitor, after its volume.
    ~MixerRig() { Pactl({"set-sink-volume", sink_, "100%"}); }

    ProgramRig rig;
    CountingMixer* mixer = nullptr;

private:
    QString sink_;
};

TEST(MixerWindowTest, ADeviceAtFullVolumeShowsBothSlidersAtTheTop) {
    MixerRig mixer;
    EXPECT_EQ(mixer.list().currentText().left(8), "Output: ");
    EXPECT_EQ(mixer.selected().kind, MixerDevice::Kind::Output);
    // A level has 16 bits and a slider runs to half of that: 65535 halved, rounded down, is 32767.
    EXPECT_EQ(mixer.bar("LeftVol").value(), 32767);
    EXPECT_EQ(mixer.bar("RightVol").value(), 32767);
    // Placing the sliders after a reading must not count as the user moving them, or opening the
    // window would itself write to the device.
    EXPECT_TRUE(mixer.mixer->sent().empty()) << "the volume read was sent back";
    EXPECT_EQ(mixer.window().findChild<QLabel*>("LeftLabel")->text(), "Left");
}

TEST(MixerWindowTest, ASliderValueSetsTwiceItsLevelOnTheServer) {
    MixerRig mixer;
    // The level is twice the slider's value: 16383 gives 32766. The left channel is the low 16
    // bits of the word and the right the high 16, whose untouched slider at 32767 stands for
    // 65534.
    for (const auto& [value, level] : {std::pair{16383, 32766}, std::pair{16384, 32768}, std::pair{0, 0}}) {
        mixer.bar("LeftVol").setValue(value);
        const std::uint32_t word = mixer.deviceWord();
        EXPECT_EQ(word & 0xFFFF, static_cast<std::uint32_t>(level)) << value;
        EXPECT_EQ(word >> 16, 65534u) << "the right channel moved";
    }
}

TEST(MixerWindowTest, GangMovesBothSlidersAndSendsOnlyWhenASliderMoves) {
    MixerRig mixer;
    QScrollBar& left = mixer.bar("LeftVol");
    QScrollBar& right = mixer.bar("RightVol");
    // Packs two slider values as the server word: word(1000, 3000) is 2000 in the low half and
    // 6000 in the high half.
    const auto word = [](int l, int r) { return static_cast<std::uint32_t>(2 * l) | (static_cast<std::uint32_t>(2 * r) << 16); };
    struct Step {
        const char* what;
        std::function<void()> act;
        int left, right;
        std::optional<std::uint32_t> sent;  // the word sent last, or nothing sent
    };
    // Each step starts from the sliders the one before left, so their order is part of the test.
    // Switching gang on moves the right slider from 3000 to 1000 without sending, and the device
    // hears of it with the next slider move, which sends both channels.
    const Step steps[] = {
        {"left alone", [&] { left.setValue(1000); }, 1000, 32767, word(1000, 32767)},
        {"right alone", [&] { right.setValue(3000); }, 1000, 3000, word(1000, 3000)},
        {"gang on copies left to right", [&] { QTest::mouseClick(&mixer.gang(), Qt::LeftButton, {}, QPoint(6, 8)); },
         1000, 1000, std::nullopt},
        {"ganged right moves left", [&] { right.setValue(5000); }, 5000, 5000, word(5000, 5000)},
        {"ganged left moves right", [&] { left.setValue(2000); }, 2000, 2000, word(2000, 2000)},
        {"gang off", [&] { QTest::mouseClick(&mixer.gang(), Qt::LeftButton, {}, QPoint(6, 8)); }, 2000, 2000,
         std::nullopt},
        {"right alone again", [&] { right.setValue(100); }, 2000, 100, word(2000, 100)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The count from before the step tells "nothing sent" from "the same word sent again".
        // Where something is sent the last word is what matters, as a ganged move may send more
        // than one.
        const std::size_t before = mixer.mixer->sent().size();
        step.act();
        ASSERT_TRUE(ProgramRig::waitFor([&] { return mixer.window().settled(); }));
        EXPECT_EQ(left.value(), step.left);
        EXPECT_EQ(right.value(), step.right);
        const std::vector<std::uint32_t> sent = mixer.mixer->sent();
        if (step.sent) {
            ASSERT_GT(sent.size(), before);
            EXPECT_EQ(sent.back(), *step.sent);
            EXPECT_EQ(mixer.deviceWord(), *step.sent);
        } else {
            EXPECT_EQ(sent.size(), before);
        }
    }
}

TEST(MixerWindowTest, ADeviceOfOneChannelHasOneSliderCalledVolume) {
    // Loaded before the rig is built, so that the sink is there when the window lists the devices.
    const int loaded = Pactl({"load-module", "module-null-sink", "sink_name=tavik_mono", "channels=1",
                              "channel_map=mono"});
    ASSERT_EQ(loaded, 0);
    {
        // The inner scope ends the rig before the sink is unloaded, because its destructor still
        // sets that sink's volume.
        MixerRig mixer(QStringLiteral("tavik_mono"));
        EXPECT_EQ(mixer.selected().name, "tavik_mono") << "the last output is selected";
        EXPECT_FALSE(mixer.selected().separateChannels);
        EXPECT_EQ(mixer.window().findChild<QLabel*>("LeftLabel")->text(), "Volume");
        EXPECT_TRUE(mixer.bar("RightVol").isHidden());
        EXPECT_TRUE(mixer.gang().isHidden());
        EXPECT_TRUE(mixer.window().findChild<QLabel*>("RightLabel")->isHidden());
        mixer.bar("LeftVol").setValue(8000);
        EXPECT_EQ(mixer.deviceWord() & 0xFFFF, 16000u);
    }
    QProcess find;
    // Pactl() returns an exit code and not the module's number, so the number is looked up by the
    // sink's name: the first column of the matching line.
    find.start(QStringLiteral("sh"), {"-c", "pactl list short modules | awk '/sink_name=tavik_mono/ {print $1}'"});
    find.waitForFinished(10000);
    Pactl({"unload-module", QString::fromUtf8(find.readAllStandardOutput()).trimmed()});
}

// A mixer with no devices that notes, as it goes, whether the window it was shown to had gone already.
class WatchingMixer : public AudioMixer {
public:
    // The answer is shared with the test because it is written as the mixer is destroyed and read
    // after that.
    explicit WatchingMixer(std::shared_ptr<std::optional<bool>> windowGoneFirst)
        : windowGoneFirst_(std::move(windowGoneFirst)) {}
    // A QPointer becomes null when its object is deleted, so this notes true exactly when the
    // window went first.
    ~WatchingMixer() override { *windowGoneFirst_ = window.isNull(); }
    MixerListing devices() override { return {}; }
    std::optional<std::uint32_t> volume(const MixerDevice&) override { return std::nullopt; }
    bool setVolume(const MixerDevice&, std::uint32_t) override { return false; }

    QPointer<MixerWindow> window;

private:
    std::shared_ptr<std::optional<bool>> windowGoneFirst_;
};

// The window's requests run beside the interface until its closing waits for them, so the mixer they
// call must still be there then.
TEST(MixerWindowTest, TheMixerOutlivesTheWindowThatAsksIt) {
    // Empty until the mixer's destructor runs, so having a value also proves that the mixer was
    // destroyed with the program.
    const auto windowGoneFirst = std::make_shared<std::optional<bool>>();
    {
        ProgramRig rig;
        auto watching = std::make_unique<WatchingMixer>(windowGoneFirst);
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
        // reference stays good after the next line.
        WatchingMixer& mixer = *watching;
        rig.program->mixer = std::move(watching);
        mixer.window = &rig.program->windows.show<MixerWindow>();
    }
    ASSERT_TRUE(windowGoneFirst->has_value());
    EXPECT_TRUE(**windowGoneFirst) << "the mixer was deleted while the window could still ask it";
}

TEST(VolumeLevelTest, LevelsAndServerVolumesConvertBothWays) {
    const struct {
        std::uint16_t level;
        std::uint32_t volume;
    } cases[] = {{0, 0}, {32766, 32766}, {32768, 32769}, {65535, 65536}};
    // Full level 65535 corresponds to volume 65536, which is 100 %. The figures fit scaling by
    // 65536 / 65535 and rounding: 32768 becomes 32768.5 and so 32769, and back again 32768.49, so
    // 32768.
    for (const auto& c : cases) {
        EXPECT_EQ(VolumeOfLevel(c.level), c.volume) << c.level;
        EXPECT_EQ(LevelOfVolume(c.volume), c.level) << c.volume;
    }
    // A volume above 100 % has no level of its own and is held at the top instead of wrapping
    // round in 16 bits.
    EXPECT_EQ(LevelOfVolume(90000), 65535) << "above 100 %";
}

}  // namespace
