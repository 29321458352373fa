// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRegistry.h"

#include "WindowPlaces.h"
#include "config/Settings.h"

#include <stdexcept>

// Makes windows on demand from factories kept by name and tracks the living ones through guarded
// pointers. A window's first showing runs its factory, hands it to the places object while it is
// still hidden, records it and announces it; later calls reuse it until its destruction erases the
// entry and emits closed. Places of open windows must be taken with keepPlaces before destruction,
// because the destructor detaches the places' event filter first.
WindowRegistry::WindowRegistry(WindowPlaces& places, Settings& settings)
    : places_(places), settings_(settings) {}

WindowRegistry::~WindowRegistry() {
    // Each deletion makes the window forget itself here, so delete from a copy. The places were kept at
    // exit; a window's hiding as it is deleted is no change of place.
    const auto windows = std::move(windows_);
    // A moved-from map has no guaranteed content. A window destroyed along with an earlier one
    // still has its handler connected, and that handler erases from this map.
    windows_.clear();
    for (const auto& [name, window] : windows) {
        if (window != nullptr) {
            window->removeEventFilter(&places_);
            QObject::disconnect(window, nullptr, this, nullptr);
        }
        delete window.data();
    }
}

void WindowRegistry::define(const QString& name, Factory make) {
    factories_[name] = std::move(make);
}

QWidget* WindowRegistry::find(const QString& name) const {
    const auto found = windows_.find(name);
    return found == windows_.end() ? nullptr : found->second.data();
}

bool WindowRegistry::isShown(const QString& name) const {
    const QWidget* window = find(name);
    return window != nullptr && window->isVisible();
}

QWidget& WindowRegistry::show(const QString& name) {
    QWidget* window = find(name);
    if (window == nullptr) {
        const auto factory = factories_.find(name);
        if (factory == factories_.end()) {
            throw std::logic_error("no window is defined as " + name.toStdString());
        }
        window = factory->second();
        window->setAttribute(Qt::WA_DeleteOnClose);
        places_.watch(*window);
        windows_[name] = window;
        // The name is captured by value, so the handler's key does not depend on the dying window
        // or the caller's string.
        connect(window, &QObject::destroyed, this, [this, name] {
            windows_.erase(name);
            emit closed(name);
        });
        emit opened(name);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

void WindowRegistry::keepPlaces() {
    for (const auto& [name, window] : windows_) {
        if (window != nullptr && window->isVisible()) {
            places_.keep(*window);
        }
    }
    settings_.save();
}
