// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interface thread never waits on a device. Every routine that blocks on the serial line or on the
// sound server notes its call here, and a call made on the interface thread (the QCoreApplication's) is
// counted, so tests can show that the windows never waited. Counting costs one thread comparison.
enum class DeviceWait { Serial, Sound };

// Called by a wait routine before it blocks. Callable from any thread.
void NoteDeviceWait(DeviceWait wait);

// How many waits of the kind ran on the interface thread since the process started.
long InterfaceThreadWaits(DeviceWait wait);
