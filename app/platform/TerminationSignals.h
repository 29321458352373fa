// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGINT, SIGTERM and SIGHUP (Ctrl+C in the terminal, a shutdown, a closed terminal) turned into a call
// on the interface thread, so the program can end as its Exit does. One at a time in a process.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void()> terminate);
    ~TerminationSignals() override;

private:
    void received();

    std::function<void()> terminate_;
    QSocketNotifier* notifier_ = nullptr;
};
