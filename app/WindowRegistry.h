// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class Settings;
class WindowPlaces;

// Every window of the program exists at most once, under its name (its object name, such as "VFOA").
// Showing a window makes it when it is absent, with the factory its name was defined with (the window's
// construction is its load behaviour), and shows or raises it; closing it discards it and the registry
// forgets it; hiding keeps it. Looking a window up never makes it: the radio's state lives in the model,
// not in hidden windows. Each window opens at its remembered place (WindowPlaces). Whoever follows the
// windows' lives hears of each window opened and closed.
class WindowRegistry : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*()>;

    WindowRegistry(WindowPlaces& places, Settings& settings);
    ~WindowRegistry() override;
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    void define(const QString& name, Factory make);

    // The window shown or raised, made first when absent.
    QWidget& show(const QString& name);
    // The window when it exists; never makes it.
    QWidget* find(const QString& name) const;
    bool isShown(const QString& name) const;

    template <typename W>
    W& show(const QString& name = QString::fromLatin1(W::kName)) {
        return dynamic_cast<W&>(show(name));
    }
    template <typename W>
    W* find(const QString& name = QString::fromLatin1(W::kName)) const {
        return dynamic_cast<W*>(find(name));
    }

    // Takes the places of the windows open now and saves them, as the program ends.
    void keepPlaces();

signals:
    void opened(const QString& name);
    void closed(const QString& name);

private:
    WindowPlaces& places_;
    Settings& settings_;
    std::map<QString, Factory> factories_;
    std::map<QString, QPointer<QWidget>> windows_;
};
