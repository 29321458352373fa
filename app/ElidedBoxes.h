// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QLineEdit>

// Boxes for values such as device paths and device names, which can be longer than the box: a text too long
// is shown cut in the middle, where a path or a name says least, and the whole of it is the box's tool tip.
// Only the showing is cut; the box's text stays whole.

// A line edit that cuts a long text while it is not being edited; in the operator's hands it shows the
// whole text to edit. Also the edit of an editable combo box (QComboBox::setLineEdit).
class ElidedLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit ElidedLineEdit(QWidget* parent = nullptr);

    // The text as the box shows it now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect textArea() const;
    void updateToolTip();
};

// A combo box (not editable) that cuts its current text when it is too long.
class ElidedComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ElidedComboBox(QWidget* parent = nullptr);

    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
};
