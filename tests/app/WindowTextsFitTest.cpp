// SPDX-License-Identifier: GPL-3.0-or-later
// Texts drawn whole: every window of the program, opened as the operator opens it and showing the radio's
// values at the platform's default font and style; the builders' rule that grows a control to its caption;
// the boxes that cut a long value in the middle.

#include "ElidedBoxes.h"
#include "LinkStatusLine.h"
#include "ProgramRig.h"
#include "TavikWindow.h"
#include "Twips.h"
#include "WindowControls.h"
#include "config/AboutWindow.h"
#include "memory/MemListWindow.h"
#include "memory/MemoryWindow.h"
#include "panels/FilterWindow.h"
#include "panels/MeterWindow.h"
#include "panels/ModesWindow.h"
#include "panels/RitXitWindow.h"
#include "panels/RxTxWindow.h"
#include "panels/VfoWindow.h"
#include "panels/VfoWindow.h"
#include "platform/HelpViewer.h"
#include "radio/CommParmsWindow.h"
#include "share/ShareWindow.h"
#include "web/RemoteWindow.h"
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
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A text a control shows: where the style draws it and the rectangle the text takes there, both in the
// control's coordinates. The text shows whole when `drawn` lies within `room`.
struct Caption {
    QString text;
    QRect room;
    QRect drawn;
};

Caption placed(const QString& text, const QSize& size, const QRect& room, Qt::Alignment alignment) {
    return {text, room, QStyle::alignedRect(Qt::LeftToRight, alignment, size, room)};
}

QSize textSize(const QWidget& control, const QString& text) {
    return control.fontMetrics().size(Qt::TextShowMnemonic, text);
}

QStyleOptionButton buttonOption(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return option;
}

// The style draws a button's text centred in its contents, a box's text left of centre beside the
// indicator.
Caption buttonCaption(const QAbstractButton& button, QStyle::SubElement contents, Qt::Alignment alignment) {
    QStyleOptionButton option = buttonOption(button);
    if (const auto* push = qobject_cast<const QPushButton*>(&button); push && push->autoDefault()) {
        option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    return placed(button.text(), textSize(button, button.text()), room, alignment);
}

Caption frameCaption(const QGroupBox& frame) {
    return {frame.title(), frame.rect(), FrameTitleRect(frame)};
}

// A label's size hint is its text with its margins. A wrapped one is drawn in lines broken at its width,
// as many as its text needs, and a word longer than the width runs past it.
Caption labelCaption(const QLabel& label) {
    if (label.wordWrap()) {
        const QRect room =
            label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
        return {label.text(), label.rect(),
                label.fontMetrics().boundingRect(room, Qt::TextWordWrap | label.alignment(), label.text())};
    }
    return placed(label.text(), label.sizeHint(), label.rect(), label.alignment());
}

// QLineEdit keeps two pixels beside its text, inside the style's contents and the text margins.
Caption editCaption(const QLineEdit& edit) {
    const auto* elided = qobject_cast<const ElidedLineEdit*>(&edit);
    const QString shown = elided != nullptr ? elided->shownText() : edit.text();
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect room = edit.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                           .marginsRemoved(edit.textMargins())
                           .adjusted(2, 0, -2, 0);
    const QSize size(edit.fontMetrics().horizontalAdvance(shown), edit.fontMetrics().height());
    return placed(shown, size, room, edit.alignment());
}

// The style draws a combo box's current text in its edit field, a pixel in from either side.
Caption comboCaption(const QComboBox& box) {
    const auto* elided = qobject_cast<const ElidedComboBox*>(&box);
    const QString shown = elided != nullptr ? elided->shownText() : box.currentText();
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.currentText = shown;
    option.frame = box.hasFrame();
    const QRect field =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    const QSize size(box.fontMetrics().horizontalAdvance(shown), box.fontMetrics().height());
    return placed(shown, size, field.adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter);
}

// The text the control shows, if it shows one; an editable combo box shows its text in its line edit.
std::optional<Caption> captionOf(const QWidget& control) {
    std::optional<Caption> caption;
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        caption = buttonCaption(*button, QStyle::SE_PushButtonContents, Qt::AlignCenter);
    } else if (const auto* check = qobject_cast<const QCheckBox*>(&control)) {
        caption = buttonCaption(*check, QStyle::SE_CheckBoxContents, Qt::AlignLeft | Qt::AlignVCenter);
    } else if (const auto* option = qobject_cast<const QRadioButton*>(&control)) {
        caption = buttonCaption(*option, QStyle::SE_RadioButtonContents, Qt::AlignLeft | Qt::AlignVCenter);
    } else if (const auto* other = qobject_cast<const QAbstractButton*>(&control)) {
        caption = placed(other->text(), other->sizeHint(), other->rect(), Qt::AlignCenter);
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) {
        caption = frameCaption(*frame);
    } else if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        caption = labelCaption(*label);
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        caption = editCaption(*edit);
    } else if (const auto* box = qobject_cast<const QComboBox*>(&control); box && !box->isEditable()) {
        caption = comboCaption(*box);
    }
    if (caption && caption->text.isEmpty()) {
        return std::nullopt;
    }
    return caption;
}

// What the style draws of a control, in its coordinates: a box's indicator and text, a label's text, all of
// any other control.
QRect drawnPart(const QWidget& control) {
    const std::optional<Caption> caption = captionOf(control);
    const auto* box = qobject_cast<const QAbstractButton*>(&control);
    const bool option = qobject_cast<const QRadioButton*>(&control) != nullptr;
    if (box != nullptr && (option || qobject_cast<const QCheckBox*>(&control) != nullptr)) {
        const QStyleOptionButton style = buttonOption(*box);
        const QRect indicator = control.style()->subElementRect(
            option ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &style, &control);
        return caption ? indicator.united(caption->drawn) : indicator;
    }
    if (caption && qobject_cast<const QLabel*>(&control) != nullptr) {
        return caption->drawn;
    }
    return control.rect();
}

std::string describe(const QRect& rect) {
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " +
           std::to_string(rect.x()) + "," + std::to_string(rect.y());
}

std::string nameOf(const QWidget& control, const QWidget& window) {
    std::string name = control.objectName().toStdString();
    for (const QWidget* parent = control.parentWidget(); parent != &window && parent != nullptr;
         parent = parent->parentWidget()) {
        name = parent->objectName().toStdString() + "/" + name;
    }
    return window.objectName().toStdString() + "/" + name + " (" + control.metaObject()->className() + ")";
}

using Cuts = std::vector<std::string>;

// A caption drawn in the window's coordinates, for the window's captions to be compared.
struct Drawn {
    const QWidget* control;
    QString text;
    QRect inWindow;
};

void checkTitle(const QWidget& window, Cuts& cut) {
    const int needed = TitleBarWidth(window.windowTitle());
    if (window.width() < needed) {
        cut.push_back(window.objectName().toStdString() + ": the title '" +
                      window.windowTitle().toStdString() + "' needs " + std::to_string(needed) +
                      " px, the window is " + std::to_string(window.width()));
    }
}

// Drawn within its own edges and, in a frame, below the frame's title and within its border.
void checkDrawing(const QWidget& control, const QWidget& window, Cuts& cut) {
    const QRect drawn = drawnPart(control);
    if (!control.rect().contains(drawn)) {
        cut.push_back(nameOf(control, window) + ": drawn at " + describe(drawn) + ", beyond its own " +
                      describe(control.rect()));
    }
    const auto* frame = qobject_cast<const QGroupBox*>(control.parentWidget());
    if (frame != nullptr && !frame->contentsRect().contains(drawn.translated(control.pos()))) {
        cut.push_back(nameOf(control, window) + ": drawn at " + describe(drawn.translated(control.pos())) +
                      ", over the title or border of its frame, whose contents are " +
                      describe(frame->contentsRect()));
    }
}

// The text within the room the style gives it, and within every frame around it up to the window.
void checkCaption(const QWidget& control, const Caption& caption, const QWidget& window, Cuts& cut) {
    const std::string what = nameOf(control, window) + " '" + caption.text.toStdString() + "': ";
    if (!caption.room.contains(caption.drawn)) {
        cut.push_back(what + "the text takes " + describe(caption.drawn) + ", the style draws it in " +
                      describe(caption.room));
    }
    for (const QWidget* outer = control.parentWidget(); outer != nullptr && outer != window.parentWidget();
         outer = outer->parentWidget()) {
        const QRect inOuter(control.mapTo(outer, caption.drawn.topLeft()), caption.drawn.size());
        if (!outer->rect().contains(inOuter)) {
            cut.push_back(what + "the text at " + describe(inOuter) + " runs out of " +
                          outer->objectName().toStdString() + ", " + describe(outer->rect()));
        }
    }
}

void checkOverlaps(const std::vector<Drawn>& shown, const QWidget& window, Cuts& cut) {
    for (auto one = shown.begin(); one != shown.end(); ++one) {
        for (auto other = shown.begin(); other != one; ++other) {
            if (other->inWindow.intersects(one->inWindow)) {
                cut.push_back(nameOf(*one->control, window) + " '" + one->text.toStdString() + "' at " +
                              describe(one->inWindow) + " is drawn over '" + other->text.toStdString() +
                              "' of " + nameOf(*other->control, window));
            }
        }
    }
}

// The status line shows the device and its settings whole where they fit beside the sharing text, with a
// few characters to spare; otherwise it cuts the device's path alone and keeps its settings whole.
void checkStatusLine(const LinkStatusLine& line, Cuts& cut) {
    const QString whole = line.deviceText();
    const QString shown = line.findChild<QLabel*>(QStringLiteral("Device"))->text();
    if (shown == whole) {
        return;
    }
    const std::string what =
        "the status line shows '" + shown.toStdString() + "' for '" + whole.toStdString() + "'";
    const QFontMetrics metrics = line.fontMetrics();
    const int needed = metrics.horizontalAdvance(whole) + metrics.horizontalAdvance(line.sharingText()) +
                       4 * metrics.averageCharWidth();
    if (needed <= line.width()) {
        cut.push_back(what + ": the whole takes " + std::to_string(needed) + " px of its " +
                      std::to_string(line.width()));
    }
    const qsizetype gap = whole.indexOf(QStringLiteral("  "));
    const QString path = whole.left(gap);
    const QString settings = whole.mid(gap);
    if (!shown.endsWith(settings) || !shown.startsWith(path.left(4)) || !shown.contains(QChar(0x2026))) {
        cut.push_back(what + ": only the path may be cut, in its middle");
    }
}

// What is cut in the window: a control drawn beyond its own edges or over its frame's title or border, a
// text larger than the room the style gives it, a text running out of a frame or the window, two shown
// texts drawn over each other, a title the title bar cannot show, a status line cut with room to spare.
Cuts cutTexts(const QWidget& window) {
    Cuts cut;
    checkTitle(window, cut);
    for (const QWidget* control : window.findChildren<QWidget*>(QStringLiteral("StatusLine"))) {
        if (const auto* line = dynamic_cast<const LinkStatusLine*>(control)) {
            checkStatusLine(*line, cut);
        }
    }
    std::vector<Drawn> shown;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        checkDrawing(*control, window, cut);
        if (const std::optional<Caption> caption = captionOf(*control)) {
            checkCaption(*control, *caption, window, cut);
            if (control->isVisibleTo(&window)) {
                shown.push_back(
                    {control, caption->text,
                     QRect(control->mapTo(&window, caption->drawn.topLeft()), caption->drawn.size())});
            }
        }
    }
    checkOverlaps(shown, window, cut);
    return cut;
}

bool showsWhole(const QWidget& control) {
    const std::optional<Caption> caption = captionOf(control);
    return caption && caption->room.contains(caption->drawn);
}

QWidget& helpWindow(Program& program) {
    program.help->help(HelpCommand::ShowTopic, 0);
    return *dynamic_cast<QtHelpViewer&>(*program.help).window();
}

TEST(WindowTextsFitTest, EveryWindowShowsItsTextsWhole) {
    ProgramRig rig;
    rig.startUp();
    WindowRegistry& windows = rig.program->windows;
    AboutWindow about;
    std::vector<QWidget*> shown = {
        &rig.program->main(),       &windows.show<CommParmsWindow>(), &windows.show<VfoWindow>(VfoWindow::kVfoAName),
        &windows.show<VfoWindow>(VfoWindow::kVfoBName),        &windows.show<FilterWindow>(),    &windows.show<MeterWindow>(),
        &windows.show<RitXitWindow>(),      &windows.show<ModesWindow>(),     &windows.show<RxTxWindow>(),
        &windows.show<MemoryWindow>(),      &windows.show<MemListWindow>(),   &windows.show<WaveParmWindow>(),
        &windows.show<SpecDisplayWindow>(), &windows.show<Spec3DWindow>(),    &windows.show<BandScopeWindow>(),
        &windows.show<VoiceWindow>(),       &windows.show<ShareWindow>(),     &windows.show<RemoteWindow>(),
        &windows.show<MixerWindow>(),       &windows.show<MessRecWindow>(),   &windows.show<PlaybackWindow>(),
        &about,                             &helpWindow(*rig.program)};
    about.show();
    // The windows show what the radio and the sound server report: a channel read, the devices, a message
    // playing, and after a service pass the frequencies, offsets and the channel.
    QTest::mouseClick(windows.show<MemoryWindow>().findChild<QPushButton*>("ReadButton"), Qt::LeftButton);
    windows.show<PlaybackWindow>().showPlaying(QStringLiteral("intro.wav"), 1.0);
    windows.show<PlaybackWindow>().showNote(QStringLiteral("Message 2 not played: a message is playing"));
    rig.program->main().StatusLine().showNotice(
        QStringLiteral("Message 2 not played: the recorder is open"));
    const auto* devices = windows.show<MixerWindow>().findChild<QComboBox*>("InputCbx");
    const auto* channelFrequency = windows.show<MemoryWindow>().findChild<QLineEdit*>("Frequency");
    ProgramRig::waitFor([&] { return devices->count() > 0 && !channelFrequency->text().isEmpty(); });
    rig.servicePass();

    Cuts cut;
    for (const QWidget* window : shown) {
        ASSERT_TRUE(window->isVisible()) << window->objectName().toStdString();
        for (std::string& text : cutTexts(*window)) {
            cut.push_back(std::move(text));
        }
    }
    EXPECT_EQ(cut, Cuts{});
}

// A notice longer than the status line wraps, and the main window grows to show it whole; a short one
// gives the height back.
TEST(WindowTextsFitTest, ALongNoticeWrapsAndTheMainWindowGrowsToShowItWhole) {
    ProgramRig rig;
    rig.startUp();
    TavikWindow& main = rig.program->main();
    const int height = main.height();
    main.StatusLine().showNotice(QStringLiteral(
        "ID skipped at 14:02: the recorder is open, and the station ID waits for its next interval"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GT(main.height(), height);
    EXPECT_EQ(cutTexts(main), Cuts{});
    main.StatusLine().showNotice(QStringLiteral("Message 1 not played"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(main.height(), height);
}

// A device path too long for the main window: its middle is cut, and its settings stay whole beside the
// sharing text.
TEST(WindowTextsFitTest, TheStatusLineCutsALongDevicePathAloneBesideTheSharing) {
    QTemporaryDir folder;
    radiosim::Options options;
    options.linkPath =
        folder.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A600abcd-if00-port0")).toStdString();
    ProgramRig rig(options);
    rig.startUp();
    TavikWindow& main = rig.program->main();
    for (const QString& sharing : {QString(), QStringLiteral("Shared: 2 clients")}) {
        main.StatusLine().showSharing(sharing, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QString shown = main.findChild<QLabel*>(QStringLiteral("Device"))->text();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("  4800,N,8,1"))) << shown.toStdString();
        EXPECT_EQ(cutTexts(main), Cuts{}) << sharing.toStdString();
    }
}

struct Builder {
    const char* kind;
    std::function<QWidget*(QWidget*, const QRect&)> add;
};

const Builder kBuilders[] = {
    {"label", [](QWidget* parent, const QRect& at) { return AddLabel(parent, "Label", "FREQUENCY", at); }},
    {"frame", [](QWidget* parent, const QRect& at) { return AddFrame(parent, "Frame", "Split Spec", at); }},
    {"button", [](QWidget* parent, const QRect& at) { return AddButton(parent, "Button", "CANCEL", at); }},
    {"check", [](QWidget* parent, const QRect& at) { return AddCheck(parent, "Check", "Fine Tune", at); }},
    {"option", [](QWidget* parent, const QRect& at) { return AddOption(parent, "Option", "Memory", at); }},
};

// In a font far larger than the layouts were drawn for, each control grows from its place until its
// caption shows whole; one that has room keeps the place and size it was given.
TEST(FitCaptionTest, ABuiltControlGrowsFromItsPlaceUntilItsCaptionShowsWhole) {
    QWidget large;
    QFont font = large.font();
    font.setPointSize(24);
    large.setFont(font);
    QWidget roomy;
    const QRect tight = TwipsRect(120, 240, 615, 255);
    const QRect wide = TwipsRect(120, 240, 3015, 600);
    for (const Builder& builder : kBuilders) {
        const QWidget* grown = builder.add(&large, tight);
        EXPECT_EQ(grown->pos(), tight.topLeft()) << builder.kind;
        EXPECT_GT(grown->width(), tight.width()) << builder.kind;
        EXPECT_TRUE(showsWhole(*grown)) << builder.kind;

        const QWidget* kept = builder.add(&roomy, wide);
        EXPECT_EQ(kept->geometry(), wide) << builder.kind;
        EXPECT_TRUE(showsWhole(*kept)) << builder.kind;
    }
    // A caption whose font grows after the control was built is fitted again.
    QLabel* label = AddLabel(&roomy, "Bold", QStringLiteral("FREQUENCY"), tight);
    ASSERT_TRUE(showsWhole(*label));
    label->setFont(font);
    EXPECT_FALSE(showsWhole(*label));
    FitCaption(label);
    EXPECT_TRUE(showsWhole(*label));
}

// A window is widened for its title; one whose title has room keeps its width.
TEST(FitCaptionTest, AToolWindowIsWideEnoughForItsTitle) {
    const QString longTitle = QStringLiteral("Communications Parameters");
    QWidget titled;
    SetUpToolWindow(titled, "Titled", "Communications Parameters", 0, 0, 1500, 1500);
    EXPECT_EQ(titled.width(), TitleBarWidth(longTitle));
    EXPECT_GT(titled.width(), Twips(1500));
    EXPECT_EQ(titled.height(), Twips(1500));
    QWidget plain;
    SetUpToolWindow(plain, "Plain", "Mode", 0, 0, 2676, 768);
    EXPECT_EQ(plain.size(), TwipsSize(2676, 768));
}

const QString kLongPath = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600abcd-if00-port0");

// A window with one box in it, shown and active, so that the box can take the focus.
template <typename Box>
struct BoxRig {
    BoxRig() : box(new Box(&window)) {
        box->setGeometry(10, 10, 120, 22);
        QWidget* other = new QPushButton(QStringLiteral("Other"), &window);
        other->setGeometry(10, 40, 80, 22);
        window.resize(200, 140);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }

    QWidget window;
    Box* box;
};

// The image of `shown` as a plain box of its kind draws it, beside `box`, for the two to be compared.
template <typename Plain>
QImage drawnAsPlain(QWidget& window, const QWidget& box, const std::function<void(Plain&)>& show) {
    auto* plain = new Plain(&window);
    plain->setGeometry(box.geometry().translated(0, 60));
    show(*plain);
    plain->show();
    return plain->grab().toImage();
}

// The box shows `whole` cut in the middle, its beginning and end kept, the whole in its tool tip.
void expectCutInTheMiddle(const QWidget& box, const QString& shown, const QString& whole, const char* head,
                          const char* tail) {
    EXPECT_TRUE(shown.startsWith(head) && shown.endsWith(tail) && shown.contains(QChar(0x2026)))
        << shown.toStdString();
    EXPECT_TRUE(showsWhole(box)) << shown.toStdString();
    EXPECT_EQ(box.toolTip(), whole);
}

// A long path is cut in the middle while the operator is not editing it, drawn as a line edit draws that
// shorter text. In the operator's hands, and to the program, it is whole.
TEST(ElidedBoxesTest, ALineEditCutsALongPathInTheMiddleOnlyForTheEye) {
    BoxRig<ElidedLineEdit> rig;
    ElidedLineEdit& box = *rig.box;
    box.setText(kLongPath);
    const QString shown = box.shownText();
    expectCutInTheMiddle(box, shown, kLongPath, "/dev/ser", "port0");
    EXPECT_EQ(box.text(), kLongPath);
    const QImage plain =
        drawnAsPlain<QLineEdit>(rig.window, box, [&](QLineEdit& edit) { edit.setText(shown); });
    EXPECT_EQ(box.grab().toImage(), plain);

    box.setFocus();
    ASSERT_TRUE(box.hasFocus());
    EXPECT_EQ(box.shownText(), kLongPath);
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, "1");
    EXPECT_EQ(box.text(), kLongPath + "1");

    box.setText(QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(box.shownText(), "/dev/ttyUSB0");
    EXPECT_EQ(box.toolTip(), QString());
}

TEST(ElidedBoxesTest, AComboBoxCutsALongNameInTheMiddleOnlyForTheEye) {
    BoxRig<ElidedComboBox> rig;
    ElidedComboBox& box = *rig.box;
    const QString longName = QStringLiteral("Output: Monitor of Built-in Audio Analog Stereo");
    box.addItems({QStringLiteral("Input: Mic"), longName});
    EXPECT_EQ(box.shownText(), "Input: Mic");
    EXPECT_EQ(box.toolTip(), QString());

    box.setCurrentIndex(1);
    const QString shown = box.shownText();
    expectCutInTheMiddle(box, shown, longName, "Output", "Stereo");
    EXPECT_EQ(box.currentText(), longName);
    const QImage plain =
        drawnAsPlain<QComboBox>(rig.window, box, [&](QComboBox& plainBox) { plainBox.addItem(shown); });
    EXPECT_EQ(box.grab().toImage(), plain);
}

}  // namespace
