// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowPlaces.h"

#include <QPointer>
#include <QWidget>

#include <typeindex>
#include <unordered_map>

struct Program;

// Every window of the program exists at most once. Showing a window creates it when it is absent (its
// constructor is its load behaviour) and shows or raises it; referring to one that is absent creates it
// hidden; closing it discards it and the registry forgets it; hiding keeps it. Each window opens at its
// remembered place (WindowPlaces). A window class W is constructed as W(Program&).
class WindowRegistry {
public:
    explicit WindowRegistry(Program& program);
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    WindowPlaces& places() { return places_; }
    // Takes the places of the windows open now and saves them, as the program ends.
    void keepPlaces();

    template <typename W>
    W& get() {
        if (W* window = find<W>()) {
            return *window;
        }
        auto* window = new W(program_);
        remember(typeid(W), window);
        return *window;
    }

    template <typename W>
    W& show() {
        W& window = get<W>();
        raise(window);
        return window;
    }

    template <typename W>
    bool isShown() {
        return get<W>().isVisible();
    }

    // The window when it exists; never creates it.
    template <typename W>
    W* find() const {
        return static_cast<W*>(lookup(typeid(W)));
    }

private:
    QWidget* lookup(std::type_index type) const;
    void remember(std::type_index type, QWidget* window);
    static void raise(QWidget& window);

    Program& program_;
    WindowPlaces places_;
    std::unordered_map<std::type_index, QPointer<QWidget>> windows_;
};
