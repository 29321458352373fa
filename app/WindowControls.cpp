// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowControls.h"

#include "Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace {

// Small enough that every caption fits the narrow controls of the layouts.
constexpr int kToolWindowFontPoints = 8;

// The icon and a button on each side of the title.
constexpr int kTitleBarSquares = 4;

bool isBox(const QWidget& control) {
    return qobject_cast<const QCheckBox*>(&control) != nullptr ||
           qobject_cast<const QRadioButton*>(&control) != nullptr;
}

// The height of a check or option box's indicator and text, which the style centres in the box's height.
int boxLineHeight(const QWidget& box) {
    const QStyle::PixelMetric indicator = qobject_cast<const QRadioButton*>(&box) != nullptr
                                              ? QStyle::PM_ExclusiveIndicatorHeight
                                              : QStyle::PM_IndicatorHeight;
    return std::max(box.style()->pixelMetric(indicator, nullptr, &box), box.fontMetrics().height());
}

// The text with the button's frame around it (what the style takes from the button for its contents) and
// the style's margin beside it.
QSize pushButtonCaptionSize(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.autoDefault()) {
        option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QStyle& style = *button.style();
    const QSize frame =
        button.size() - style.subElementRect(QStyle::SE_PushButtonContents, &option, &button).size();
    const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    return text + frame + QSize(style.pixelMetric(QStyle::PM_ButtonMargin, &option, &button), 0);
}

// The title drawn by the style in full, as far from the right side as it is from the left.
QSize frameCaptionSize(const QGroupBox& frame) {
    const QRect title = FrameTitleRect(frame);
    return {title.right() + 1 + title.left(), title.bottom() + 1};
}

QSize labelCaptionSize(const QLabel& label) {
    if (label.wordWrap()) {
        return {label.minimumSizeHint().width(), label.heightForWidth(label.width())};
    }
    return label.sizeHint();
}

// The first and last rows, in its parent, where a control draws: a box draws its indicator and text in the
// middle of its height; the builders' labels and other controls draw over the whole of theirs.
std::pair<int, int> drawnRows(const QWidget& control) {
    if (!isBox(control)) {
        return {control.y(), control.geometry().bottom()};
    }
    const int line = boxLineHeight(control);
    const int top = control.y() + (control.height() - line) / 2;
    return {top, top + line - 1};
}

// A frame's controls drawn within its contents, below its title and border: a style that draws the title
// above the border takes more of the frame than the layout allowed. The controls move down together, so
// their spacing stays, as far as the highest needs; the frame grows to hold the lowest.
void fitFrameContents(QGroupBox& frame) {
    const QList<QWidget*> controls = frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (controls.isEmpty()) {
        return;
    }
    int highest = drawnRows(*controls.front()).first;
    for (const QWidget* control : controls) {
        highest = std::min(highest, drawnRows(*control).first);
    }
    const int shift = std::max(0, frame.contentsRect().top() - highest);
    int lowest = 0;
    for (QWidget* control : controls) {
        control->move(control->x(), control->y() + shift);
        lowest = std::max(lowest, drawnRows(*control).second);
    }
    frame.resize(frame.width(), frame.height() + std::max(0, lowest - frame.contentsRect().bottom()));
}

// Fits a frame's contents when it is first shown, once the window has put all its controls in it.
class FrameFitter : public QObject {
public:
    explicit FrameFitter(QGroupBox& frame) : QObject(&frame), frame_(frame) {
        frame.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            frame_.removeEventFilter(this);
            fitFrameContents(frame_);
            deleteLater();
        }
        return false;
    }

private:
    QGroupBox& frame_;
};

template <typename Control>
Control* addCaptioned(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* control = Place(new Control(caption, parent), name, geometry);
    if (geometry.isEmpty()) {
        control->adjustSize();
    }
    FitCaption(control);
    return control;
}

}  // namespace

QRect FrameTitleRect(const QGroupBox& frame) {
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.textAlignment = frame.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame);
}

int TitleBarWidth(const QString& title) {
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    return metrics.horizontalAdvance(title) + kTitleBarSquares * metrics.height();
}

QSize CaptionSize(const QWidget& control) {
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return pushButtonCaptionSize(*button);
    }
    if (isBox(control)) {
        return {control.sizeHint().width(), boxLineHeight(control)};
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) {
        return frameCaptionSize(*frame);
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return labelCaptionSize(*label);
    }
    return {};
}

void FitCaption(QWidget* control) {
    control->ensurePolished();
    control->resize(control->size().expandedTo(CaptionSize(*control)));
}

void SetUpToolWindow(QWidget& window, const char* name, const char* caption, int left, int top, int width,
                     int height) {
    window.setObjectName(QString::fromLatin1(name));
    window.setWindowTitle(QString::fromLatin1(caption));
    window.setWindowFlag(Qt::Tool);
    QFont font = window.font();
    font.setPointSize(kToolWindowFontPoints);
    window.setFont(font);
    EnableKeyPreview(window);
    window.move(TwipsPoint(left, top));
    window.setFixedSize(std::max(Twips(width), TitleBarWidth(window.windowTitle())), Twips(height));
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* label = addCaptioned<QLabel>(parent, name, caption, geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QGroupBox* AddFrame(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    auto* frame = addCaptioned<QGroupBox>(parent, name, QString::fromLatin1(caption), geometry);
    new FrameFitter(*frame);
    return frame;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    return addCaptioned<QPushButton>(parent, name, QString::fromLatin1(caption), geometry);
}

QCheckBox* AddCheck(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    return addCaptioned<QCheckBox>(parent, name, QString::fromLatin1(caption), geometry);
}

QRadioButton* AddOption(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    return addCaptioned<QRadioButton>(parent, name, QString::fromLatin1(caption), geometry);
}

QScrollBar* AddBar(QWidget* parent, const char* name, const QRect& geometry, int minimum, int maximum,
                   int smallChange, int largeChange) {
    auto* bar = Place(new QScrollBar(Qt::Horizontal, parent), name, geometry);
    bar->setRange(minimum, maximum);
    bar->setSingleStep(smallChange);
    bar->setPageStep(largeChange);
    return bar;
}

bool MirrorBar(QScrollBar* bar, int value) {
    if (bar->isSliderDown() || value < bar->minimum() || value > bar->maximum()) {
        return false;
    }
    const QSignalBlocker mirroring(bar);
    bar->setValue(value);
    return true;
}

void EnableKeyPreview(QWidget& window) {
    window.setProperty(kKeyPreviewProperty, true);
}

void EnableQuitKey(QWidget& window) {
    window.setProperty(kQuitKeyProperty, true);
}
