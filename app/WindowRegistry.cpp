// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRegistry.h"

#include "Program.h"

WindowRegistry::WindowRegistry(Program& program) : program_(program), places_(program) {}

WindowRegistry::~WindowRegistry() {
    // Each deletion makes the window forget itself here, so delete from a copy. The places were kept at
    // exit; a window's hiding as it is deleted is no change of place.
    const auto windows = std::move(windows_);
    windows_.clear();
    for (const auto& [type, window] : windows) {
        if (window != nullptr) {
            window->removeEventFilter(&places_);
        }
        delete window.data();
    }
}

QWidget* WindowRegistry::lookup(std::type_index type) const {
    const auto found = windows_.find(type);
    return found == windows_.end() ? nullptr : found->second.data();
}

void WindowRegistry::remember(std::type_index type, QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    places_.watch(*window);
    windows_[type] = window;
    QObject::connect(window, &QObject::destroyed, window, [this, type] { windows_.erase(type); });
}

void WindowRegistry::raise(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void WindowRegistry::keepPlaces() {
    for (const auto& [type, window] : windows_) {
        if (window != nullptr && window->isVisible()) {
            places_.keep(*window);
        }
    }
    program_.saveSettings();
}
