#include "WindowControls.h"

#include "ShortcutKeys.h"
#include "Twips.h"
#include "radio/LinkThread.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// Small enough that every caption fits the narrow controls of the layouts.
constexpr int kToolWindowFontPoints = 8;

}  // namespace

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
    window.setFixedSize(TwipsSize(width, height));
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* label = Place(new QLabel(caption, parent), name, geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QGroupBox* AddFrame(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    return Place(new QGroupBox(QString::fromLatin1(caption), parent), name, geometry);
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    return Place(new QPushButton(QString::fromLatin1(caption), parent), name, geometry);
}

QCheckBox* AddCheck(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    return Place(new QCheckBox(QString::fromLatin1(caption), parent), name, geometry);
}

QRadioButton* AddOption(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    return Place(new QRadioButton(QString::fromLatin1(caption), parent), name, geometry);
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

std::function<void()> EnableWhileLinked(QWidget& window, LinkThread& link, std::vector<QWidget*> controls,
                                        std::function<bool()> ready) {
    auto apply = [&link, controls = std::move(controls), ready = std::move(ready)] {
        const bool enabled = TakesEdits(link.report().state) && (!ready || ready());
        for (QWidget* control : controls) {
            control->setEnabled(enabled);
        }
    };
    QObject::connect(&link, &LinkThread::linkChanged, &window, apply);
    apply();
    return apply;
}

namespace {

// Posts the window's shown state to the link whenever the window is shown or hidden.
class ShownReporter : public QObject {
public:
    ShownReporter(QWidget& window, LinkThread& link, bool RadioState::*shown)
        : QObject(&window), link_(link), shown_(shown) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            const bool shown = event->type() == QEvent::Show;
            link_.request([field = shown_, shown](RadioState& state) { state.*field = shown; });
        }
        return false;
    }

private:
    LinkThread& link_;
    bool RadioState::*shown_;
};

}  // namespace

void ReportShown(QWidget& window, LinkThread& link, bool RadioState::*shown) {
    new ShownReporter(window, link, shown);
}
