// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavikWindow.h"

#include "LinkStatusLine.h"
#include "ProgramIcon.h"
#include "Twips.h"
#include "radio/RadioModel.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

#include <string_view>

namespace {

// Twips: the main window's place and width.
constexpr int kLeft = 492;
constexpr int kTop = 720;
// Becomes (4272 + 7) / 15 = 285 logical pixels.
constexpr int kWidth = 4272;

}  // namespace

TavikWindow::TavikWindow(const std::vector<MenuTable>& menus, RadioModel& model, Dialogs& dialogs,
                         std::function<void()> end)
    : end_(std::move(end)) {
    setObjectName(QStringLiteral("Tavik"));
    setWindowTitle(QStringLiteral("Tavik"));
    setWindowIcon(ProgramIcon());
    for (const MenuTable& table : menus) {
        addMenu(table);
    }
    // The tables must include the Radio menu: this handler dereferences its pointer, which stays
    // null for a menu without a table.
    connect(&model, &RadioModel::linkChanged, this,
            [this, &model] { setMenuEnabled(Menu::Radio, model.link().radioMenu); });

    // Title bar, menu bar and the status line.
    statusLine_ = new LinkStatusLine(model, dialogs, this);
    setCentralWidget(statusLine_);
    connect(statusLine_, &LinkStatusLine::heightChanged, this, &TavikWindow::fitStatusLine);
    move(TwipsPoint(kLeft, kTop));
    fitStatusLine();
}

// Stores every action, separators included, in table order, so a row's position is the index that
// item() and the item constants use. Exit is found at 6 only as the seventh row of the File table;
// inserting a row above it shifts it.
void TavikWindow::addMenu(const MenuTable& table) {
    QMenu* bar = menuBar()->addMenu(QString::fromLatin1(table.caption));
    bar->setObjectName(QString::fromLatin1(table.name));
    bar->menuAction()->setProperty("helpContext", table.helpContext);
    // The enum's values 0 to 4 index both five-entry arrays, so a further menu needs them
    // enlarged.
    std::vector<QAction*>& actions = items_[static_cast<int>(table.menu)];
    for (const Item& item : table.items) {
        // The string_view makes this compare characters; two plain char pointers would compare
        // addresses.
        QAction* action = item.caption == std::string_view("-") ? bar->addSeparator()
                                                                 : bar->addAction(QString::fromLatin1(item.caption));
        action->setShortcut(item.shortcut);
        action->setProperty("helpContext", item.helpContext);
        action->setCheckable(item.checkable);
        if (item.action) {
            connect(action, &QAction::triggered, this, item.action);
        }
        if (item.name != nullptr) {
            action->setObjectName(QString::fromLatin1(item.name));
            named_.push_back(action);
        }
        actions.push_back(action);
    }
    menus_[static_cast<int>(table.menu)] = bar;
}

QMenu* TavikWindow::menu(Menu menu) const {
    return menus_[static_cast<int>(menu)];
}

QAction* TavikWindow::item(Menu menu, int index) const {
    // An index past the end throws std::out_of_range, as does any index into a menu without a
    // table.
    return items_[static_cast<int>(menu)].at(index);
}

// Searches only the rows that were given a name, not captions; an unknown name gives null.
QAction* TavikWindow::item(const char* name) const {
    for (QAction* action : named_) {
        if (action->objectName() == QLatin1String(name)) {
            return action;
        }
    }
    return nullptr;
}

void TavikWindow::setMenuEnabled(Menu which, bool enabled) {
    // A disabled menu also keeps its items' shortcut keys from working in this window.
    menu(which)->setEnabled(enabled);
    menu(which)->menuAction()->setEnabled(enabled);
}

// The window is as wide as it was laid out and as tall as its menu bar and status line need at that width.
void TavikWindow::fitStatusLine() {
    const int width = Twips(kWidth);
    // Where the line's height depends on its width, it is asked for at the window's own width, not
    // at the width the line would prefer.
    const int line = statusLine_->hasHeightForWidth() ? statusLine_->heightForWidth(width)
                                                      : statusLine_->sizeHint().height();
    // The size is fixed, so a taller status line gets room only when this runs again, which
    // heightChanged brings about.
    setFixedSize(width, menuBar()->sizeHint().height() + line);
}

void TavikWindow::closeEvent(QCloseEvent* event) {
    // Called without a test, so the constructor must be given a callable end.
    end_();
    event->accept();
}
