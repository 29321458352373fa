// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterfaceWaits.h"

#include <QCoreApplication>
#include <QThread>

#include <array>
#include <atomic>

namespace {

// Keeps one process-wide counter for each kind of wait, atomic because waits may be noted on any
// thread, and raises it only for calls made on the application object's thread.
std::array<std::atomic<long>, 2> interfaceWaits{};

std::atomic<long>& CountOf(DeviceWait wait) {
    return interfaceWaits[wait == DeviceWait::Serial ? 0 : 1];
}

}  // namespace

void NoteDeviceWait(DeviceWait wait) {
    const QCoreApplication* application = QCoreApplication::instance();
    // Before the application object exists there is no interface thread to compare with, so
    // nothing is counted.
    if (application != nullptr && QThread::currentThread() == application->thread()) {
        ++CountOf(wait);
    }
}

long InterfaceThreadWaits(DeviceWait wait) {
    return CountOf(wait).load();
}
