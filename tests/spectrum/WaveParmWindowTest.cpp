// SPDX-License-Identifier: GPL-3.0-or-later
// The wave parameters window against devices with capability masks of their own.
#include "ProgramRig.h"
#include "QtPrinters.h"
#include "SoundSupport.h"
#include "TavikWindow.h"
#include "platform/InterfaceWaits.h"
#include "spectrum/WaveParmWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <pulse/def.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// The real sound input with the capability mask a test gives it: the server converts every format,
// so only a stand-in can report a device that lacks some.
class MaskedWaveIn : public WaveIn {
public:
    explicit MaskedWaveIn(std::uint32_t mask) : mask_(mask) {}

    WaveInResult deviceCount(int& count) override { return real_.deviceCount(count); }
    // The real device is still asked, so its failures come through in the result; only the mask in
    // caps is replaced.
    WaveInResult capabilities(int device, WaveInCaps& caps) override {
        const WaveInResult result = real_.capabilities(device, caps);
        caps.FormatMask = mask_;
        return result;
    }
    WaveInResult openStream(const WaveFormat& format, std::size_t blockBytes,
                            std::unique_ptr<WaveInStream>& stream) override {
        return real_.openStream(format, blockBytes, stream);
    }

private:
    PulseWaveIn real_;
    std::uint32_t mask_;
};

// The real sound input, whose capability answers a test scripts one question at a time: a mask, or a
// failure of the server. A question may be held until the test lets it be answered.
class ScriptedCapsWaveIn : public WaveIn {
public:
    // What one capabilities() call is to report.
    struct Answer {
        std::optional<std::uint32_t> mask;  // nothing: the server is not running
    };

    WaveInResult deviceCount(int& count) override { return real_.deviceCount(count); }
    // Each call takes one answer from the front of the script, failures included; an empty script
    // answers with every PCM format. The lock lasts until the return, so script() and hold()
    // called from another thread wait while a question is being answered.
    WaveInResult capabilities(int device, WaveInCaps& caps) override {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so a question that is not held passes straight
        // through.
        released_.wait(lock, [this] { return !held_; });
        const Answer answer = answers_.empty() ? Answer{kAllPcmFormats} : answers_.front();
        if (!answers_.empty()) {
            answers_.pop_front();
        }
        if (!answer.mask) {
            // The failure is made up here without asking the real input, and caps is left as the
            // caller passed it.
            return {PA_ERR_CONNECTIONREFUSED, "Connection refused"};
        }
        const WaveInResult result = real_.capabilities(device, caps);
        caps.FormatMask = *answer.mask;
        return result;
    }
    WaveInResult openStream(const WaveFormat& format, std::size_t blockBytes,
                            std::unique_ptr<WaveInStream>& stream) override {
        return real_.openStream(format, blockBytes, stream);
    }

    // Replaces whatever was left of an earlier script.
    void script(std::deque<Answer> answers) {
        const std::lock_guard lock(mutex_);
        answers_ = std::move(answers);
    }
    void hold(bool held) {
        {
            const std::lock_guard lock(mutex_);
            held_ = held;
        }
        // The lock is gone by now, so a woken question can take the mutex at once.
        released_.notify_all();
    }

private:
    PulseWaveIn real_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::deque<Answer> answers_;
    bool held_ = false;
};

// Object names of the radio buttons. names() reports in this order, so the expected lists in the
// tests must keep it too.
const char* const kButtons[] = {"Rate44100", "Rate22050", "Rate11025", "Bits16", "Bits8", "Stereo", "Mono"};

// A whole program on a chosen sound input, with shortcuts to its parameters window. The helpers
// that reach into the window need it open.
struct WaveParmRig {
    WaveParmRig(std::uint32_t mask, const WaveFormat& format)
        : WaveParmRig(std::make_unique<MaskedWaveIn>(mask)) {
        // The format has to be in place before the window opens, because the opening shows it and
        // may already step it down.
        rig.program->wave = format;
        open();
    }
    // Leaves the window closed, so that a test can set the format or hold the answer first.
    explicit WaveParmRig(std::unique_ptr<WaveIn> waveIn) : rig({}, std::move(waveIn)) {}

    // Spectrum > Parameters..., and the device's answer.
    void open() {
        openAtOnce();
        // A time-out leaves only open(), not the test that called it.
        ASSERT_TRUE(ProgramRig::waitFor([this] { return answered(); }));
    }
    void openAtOnce() { main().item(TavikWindow::Menu::Spectrum, TavikWindow::kParametersItem)->trigger(); }
    // OK stays disabled until the device has answered or failed to, so it serves as the sign that
    // the choices are settled.
    bool answered() { return window()->findChild<QPushButton*>("OK")->isEnabled(); }
    void close() {
        window()->close();
        // The window is deleted by a posted event; running it here makes window() find nothing, so
        // the next opening starts with a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TavikWindow& main() { return rig.program->main(); }
    WaveParmWindow* window() { return rig.program->windows.find<WaveParmWindow>(); }
    QRadioButton& button(const char* name) { return *window()->findChild<QRadioButton*>(name); }
    // Takes a plain function pointer, which the lambdas below fit because they capture nothing.
    QStringList names(bool (*test)(const QRadioButton&)) {
        QStringList found;
        for (const char* name : kButtons) {
            if (test(button(name))) {
                found << name;
            }
        }
        return found;
    }
    QStringList selected() {
        return names([](const QRadioButton& b) { return b.isChecked(); });
    }
    QStringList disabled() {
        return names([](const QRadioButton& b) { return !b.isEnabled(); });
    }
    bool displaysEnabled() {
        return main().item(TavikWindow::Menu::Spectrum, TavikWindow::kDisplayItem)->isEnabled() &&
               main().item(TavikWindow::Menu::Spectrum, TavikWindow::kDisplay3DItem)->isEnabled();
    }

    ProgramRig rig;
};

// The mask has four bits for a rate, with 11025 lowest and 44100 highest. In 0x04EF the click on
// 44100 in 8-bit mono finds no such format, 22050 in 8-bit mono is missing too, and the choice
// ends at 11025. The button for 44100 stays enabled all the same, because 16-bit mono still has
// that rate.
TEST(WaveParmWindowTest, ChoicesStepDownToWhatTheDeviceTakes) {
    struct Case {
        const char* what;
        std::uint32_t mask;
        // The program's format before the window opens.
        WaveFormat opened;
        const char* click;  // nullptr: only the opening
        QStringList selected;
        QStringList disabled;
        // The program's format after the opening and the click, with OK not pressed.
        int rate, bits, channels;
    };
    const WaveFormat mono8at11025 = PcmFormat(11025, 8, 1);
    const Case cases[] = {
        {"every format: the opened one shown",
         0x0FFF,
         PcmFormat(22050, 16, 2),
         nullptr,
         {"Rate22050", "Bits16", "Stereo"},
         {},
         22050,
         16,
         2},
        {"44100 only in 16-bit mono: 8-bit mono steps to 22050",
         0x04FF,
         mono8at11025,
         "Rate44100",
         {"Rate22050", "Bits8", "Mono"},
         {},
         22050,
         8,
         1},
        {"... and without 22050 in 8-bit mono, on to 11025",
         0x04EF,
         mono8at11025,
         "Rate44100",
         {"Rate11025", "Bits8", "Mono"},
         {},
         11025,
         8,
         1},
        {"stereo where 22050 has no stereo moves the rate to 11025",
         0x0F5F,
         PcmFormat(22050, 8, 1),
         "Stereo",
         {"Rate11025", "Bits8", "Stereo"},
         {},
         11025,
         8,
         2},
        {"16 bits where 44100 has none steps to 22050",
         0x03FF,
         PcmFormat(44100, 8, 1),
         "Bits16",
         {"Rate22050", "Bits16", "Mono"},
         {},
         22050,
         16,
         1},
        {"a device of 11025 Hz 8-bit mono alone",
         0x0001,
         PcmFormat(44100, 16, 2),
         nullptr,
         {"Rate11025", "Bits8", "Mono"},
         {"Rate44100", "Rate22050", "Bits16", "Stereo"},
         11025,
         8,
         1},
        {"no 44100 at all: 44100 opened moves to 22050",
         0x00FF,
         PcmFormat(44100, 16, 1),
         nullptr,
         {"Rate22050", "Bits16", "Mono"},
         {"Rate44100"},
         22050,
         16,
         1},
        {"11025 takes no test",
         0x0F00,
         PcmFormat(44100, 8, 1),
         "Rate11025",
         {"Rate11025", "Bits8", "Mono"},
         {"Rate22050"},
         11025,
         8,
         1},
        {"a saved 44100 8-bit mono where 44100 is 16-bit mono only steps down at the opening",
         0x04FF,
         PcmFormat(44100, 8, 1),
         nullptr,
         {"Rate22050", "Bits8", "Mono"},
         {},
         22050,
         8,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveParmRig w(c.mask, c.opened);
        // The rig's constructor cannot end the test, so the window is checked here before anything
        // uses it.
        ASSERT_NE(w.window(), nullptr);
        if (c.click != nullptr) {
            QTest::mouseClick(&w.button(c.click), Qt::LeftButton);
        }
        EXPECT_EQ(w.selected(), c.selected);
        EXPECT_EQ(w.disabled(), c.disabled);
        // This is the program's own format: the choices are written into it at once, while the
        // window is still open.
        const WaveFormat& wave = w.rig.program->wave;
        EXPECT_EQ(wave.SamplesPerSec, c.rate);
        EXPECT_EQ(wave.BitsPerSample, c.bits);
        EXPECT_EQ(wave.Channels, c.channels);
        // Derived only by OK.
        EXPECT_EQ(wave.BlockAlign, c.opened.BlockAlign);
        // The byte rate keeps its opened value even where the sample rate, bits or channels have
        // moved.
        EXPECT_EQ(wave.AvgBytesPerSec, c.opened.AvgBytesPerSec);
    }
}

// Both runs make the same three choices on a device that takes every format, so none of them steps
// down and only the way of leaving differs.
TEST(WaveParmWindowTest, OkDerivesTheFrameSizeAndClosingWithoutItRestoresTheFormat) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "closed");
        const WaveFormat opened = PcmFormat(11025, 8, 1);
        WaveParmRig w(0x0FFF, opened);
        EXPECT_EQ(w.window()->windowTitle(), "Wave Recorder Parameters");
        // The two display items are barred while the format is being chosen, and come back when
        // the window goes.
        EXPECT_FALSE(w.displaysEnabled());
        for (const char* choice : {"Rate44100", "Bits16", "Stereo"}) {
            QTest::mouseClick(&w.button(choice), Qt::LeftButton);
        }
        if (ok) {
            QTest::mouseClick(w.window()->findChild<QPushButton*>("OK"), Qt::LeftButton);
        } else {
            w.window()->close();
        }
        // Both ways out leave the deletion to a posted event, which must run before the window can
        // be found missing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.window(), nullptr);
        EXPECT_TRUE(w.displaysEnabled());
        // The whole format is compared, so after OK the frame size and byte rate must match the
        // new choices, and after closing nothing may remain of them.
        EXPECT_EQ(w.rig.program->wave, ok ? PcmFormat(44100, 16, 2) : opened);
    }
}

// The question goes beside the interface: the window is there at once with every choice and OK
// disabled, and the interface never waits on the server for it.
TEST(WaveParmWindowTest, OpensAtOnceWithItsChoicesDisabledUntilTheDeviceAnswers) {
    auto scripted = std::make_unique<ScriptedCapsWaveIn>();
    // Ownership moves into the rig on the next line; the reference stays good as long as the rig
    // lives.
    ScriptedCapsWaveIn& waveIn = *scripted;
    WaveParmRig w(std::move(scripted));
    w.rig.program->wave = PcmFormat(22050, 16, 2);
    // Must come before the opening, or the answer could arrive before the disabled state is looked
    // at.
    waveIn.hold(true);
    const long waitsBefore = InterfaceThreadWaits(DeviceWait::Sound);
    w.openAtOnce();
    ASSERT_NE(w.window(), nullptr);
    EXPECT_EQ(w.disabled(), QStringList(std::begin(kButtons), std::end(kButtons)));
    EXPECT_FALSE(w.answered());
    // The saved format is not shown as chosen before the device has confirmed it.
    EXPECT_TRUE(w.selected().isEmpty());
    waveIn.hold(false);
    ASSERT_TRUE(ProgramRig::waitFor([&] { return w.answered(); }));
    EXPECT_EQ(w.selected(), (QStringList{"Rate22050", "Bits16", "Stereo"}));
    EXPECT_TRUE(w.disabled().isEmpty());
    // An unchanged count shows that neither the opening nor the answer made the interface thread
    // wait for sound.
    EXPECT_EQ(InterfaceThreadWaits(DeviceWait::Sound), waitsBefore);
}

// A question the server does not answer is told in a Sound box and loses nothing: the formats the device
// gave before stay, and a device never heard allows the saved format instead of stepping it down.
TEST(WaveParmWindowTest, AFailedQuestionKeepsTheLastKnownFormatsOrAllowsTheSavedOne) {
    using Answer = ScriptedCapsWaveIn::Answer;
    const struct {
        const char* what;
        std::deque<Answer> answers;  // one a opening; the last is the one looked at
        QStringList selected;
        QStringList disabled;
    } cases[] = {
        {"never heard: only the saved format", {Answer{}}, {"Rate22050", "Bits16", "Stereo"}, {"Rate44100"}},
        {"heard before without 44100: that is kept",
         {Answer{0x00FF}, Answer{}},
         {"Rate22050", "Bits16", "Stereo"},
         {"Rate44100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto scripted = std::make_unique<ScriptedCapsWaveIn>();
        // Scripted while the test still owns the input, before the rig takes it.
        scripted->script(c.answers);
        WaveParmRig w(std::move(scripted));
        const WaveFormat saved = PcmFormat(22050, 16, 2);
        w.rig.program->wave = saved;
        // Runs once less than there are answers: not at all for the first case, once for the
        // second, whose good answer is then the remembered one.
        for (std::size_t opening = 1; opening < c.answers.size(); ++opening) {
            w.open();
            // Without the close the next opening would find the old window instead of asking the
            // device again.
            w.close();
        }
        w.open();
        EXPECT_EQ(w.selected(), c.selected);
        EXPECT_EQ(w.disabled(), c.disabled);
        EXPECT_EQ(w.rig.program->wave, saved);
        // Exactly one box, as only the last answer fails; the check also makes sure that there is
        // a message for front().
        ASSERT_EQ(w.rig.dialogs->titles(), QStringList{"Sound"});
        EXPECT_TRUE(w.rig.dialogs->messages().front().contains(
            "is not running (connection refused) while Tavik asked the sound input for its formats"))
            << w.rig.dialogs->messages().front().toStdString();
    }
}

}  // namespace
