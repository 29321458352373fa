// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElidedBoxes.h"

#include <QPainter>
#include <QStyleOption>
#include <QStylePainter>

namespace {

// The room QLineEdit keeps on either side of its text.
constexpr int kLineEditTextMargin = 2;

QString elided(const QWidget& box, const QString& text, int width) {
    return box.fontMetrics().elidedText(text, Qt::ElideMiddle, width);
}

// The whole text as the tool tip when the box shows it cut, else none.
void showWholeAsToolTip(QWidget& box, const QString& whole, const QString& shown) {
    box.setToolTip(shown == whole ? QString() : whole);
}

}  // namespace

ElidedLineEdit::ElidedLineEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &ElidedLineEdit::updateToolTip);
}

QString ElidedLineEdit::shownText() const {
    return hasFocus() ? text() : elided(*this, text(), textArea().width());
}

// Where QLineEdit draws its text.
QRect ElidedLineEdit::textArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins())
        .adjusted(kLineEditTextMargin, 0, -kLineEditTextMargin, 0);
}

// A cut text is drawn where QLineEdit draws its own, on the same panel; while the box has the focus, or
// when the text fits, QLineEdit draws it (with its cursor and selection).
void ElidedLineEdit::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    // The line centred as QLineEdit centres its own.
    const QRect area = textArea();
    const int lineHeight = fontMetrics().height();
    const QRect line(area.left(), area.top() + (area.height() - lineHeight + 1) / 2, area.width(),
                     lineHeight);
    style()->drawItemText(&painter, line, Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(), shown,
                          QPalette::Text);
}

void ElidedLineEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    updateToolTip();
}

// The whole box is drawn again: its text is cut or whole by the focus.
void ElidedLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    update();
}

void ElidedLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    update();
}

void ElidedLineEdit::updateToolTip() {
    showWholeAsToolTip(*this, text(), elided(*this, text(), textArea().width()));
}

ElidedComboBox::ElidedComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentTextChanged, this, &ElidedComboBox::updateToolTip);
}

// The room the style gives the current text (QCommonStyle's CE_ComboBoxLabel keeps a pixel on each side).
QString ElidedComboBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return elided(*this, currentText(), field.width() - 2);
}

// As QComboBox paints itself, with the text cut.
void ElidedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidedComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    updateToolTip();
}

void ElidedComboBox::updateToolTip() {
    showWholeAsToolTip(*this, currentText(), shownText());
}
