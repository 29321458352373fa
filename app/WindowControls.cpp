#include "WindowControls.h"

#include "ShortcutKeys.h"
#include "Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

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

void OnChosen(QRadioButton* button, const std::function<void()>& chosen) {
    QObject::connect(button, &QRadioButton::toggled, button, [chosen](bool on) {
        if (on) {
            chosen();
        }
    });
}
