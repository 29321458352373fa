#include "WindowRegistry.h"

WindowRegistry::~WindowRegistry() {
    // Each deletion makes the window forget itself here, so delete from a copy.
    const auto windows = std::move(windows_);
    windows_.clear();
    for (const auto& [type, window] : windows) {
        delete window.data();
    }
}

QWidget* WindowRegistry::lookup(std::type_index type) const {
    const auto found = windows_.find(type);
    return found == windows_.end() ? nullptr : found->second.data();
}

void WindowRegistry::remember(std::type_index type, QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    windows_[type] = window;
    QObject::connect(window, &QObject::destroyed, window, [this, type] { windows_.erase(type); });
}

void WindowRegistry::raise(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}
