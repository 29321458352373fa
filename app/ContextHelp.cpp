// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContextHelp.h"


#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace {

// Works out the help topic number for the widget that has the keyboard. HelpContextAt asks
// menuContext first, which reads numbers from a dynamic property on the menu actions. Failing
// that, it climbs from pop-up menus to the window they belong to and looks up its object name in
// kWindowContexts, with kContents as the last resort.
constexpr char kHelpContextProperty[] = "helpContext";
constexpr int kContents = 0;

constexpr WindowHelpContext kWindowContexts[] = {
    {"VFOA", 301}, {"VFOB", 302},        {"FILTER", 303}, {"METER", 304},   {"RITXIT", 305},   {"Modes", 306},
    {"RXTX", 307}, {"SpecDisplay", 402}, {"Spec3D", 403}, {"BandScope", 404}, {"MessRec", 502}, {"Voicefrm", 503}, {"Mixer", 504}, {"Share", 309}, {"Remote", 311},
};

std::optional<int> contextOf(const QAction* action) {
    if (action == nullptr) {
        return std::nullopt;
    }
    const QVariant context = action->property(kHelpContextProperty);
    // A property that was not set reads as an invalid QVariant, which tells an action without a
    // number from one that carries 0.
    return context.isValid() ? std::optional<int>(context.toInt()) : std::nullopt;
}

// A menu's entries carry their numbers; an entry without one falls back to the menu it opens from.
std::optional<int> menuContext(const QWidget& widget) {
    if (const auto* menu = qobject_cast<const QMenu*>(&widget)) {
        if (const std::optional<int> entry = contextOf(menu->activeAction())) {
            return entry;
        }
        return contextOf(menu->menuAction());
    }
    if (const auto* bar = qobject_cast<const QMenuBar*>(&widget)) {
        return contextOf(bar->activeAction());
    }
    return std::nullopt;
}

}  // namespace

std::span<const WindowHelpContext> WindowHelpContexts() {
    return kWindowContexts;
}

std::optional<int> WindowContextNumber(const QString& windowName) {
    for (const WindowHelpContext& entry : kWindowContexts) {
        if (windowName == QLatin1String(entry.window)) {
            return entry.context;
        }
    }
    return std::nullopt;
}

int HelpContextAt(const QWidget& widget) {
    if (const std::optional<int> menu = menuContext(widget)) {
        return *menu;
    }
    // A pop-up menu of a window (and its submenus) stands for that window.
    const QWidget* window = widget.window();
    // An open menu is a top-level window of its own, so a submenu can take several rounds. A menu
    // without a parent ends the climb and is looked up by its own name.
    while (qobject_cast<const QMenu*>(window) != nullptr && window->parentWidget() != nullptr) {
        window = window->parentWidget()->window();
    }
    return WindowContextNumber(window->objectName()).value_or(kContents);
}
