// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Dialogs;

// A failure of the sound server as the layers beside the interface report it: which one, whether it
// concerns sound coming in (a capture, a recording) or going out (a message), and the source or sink
// it concerns when that is known.
struct SoundFault {
    // A PA_ERR_ code. PA_ERR_NODATA: a stream that was up passed no audio for `waitedSeconds`.
    int code = 0;
    bool input = false;
    QString device;
    double waitedSeconds = 0;
};

// The title of every box about the sound server.
inline const QString kSoundTitle = QStringLiteral("Sound");

// The fault in words an operator can act on: the server or the device, what happened, the server's own
// word for it in brackets, and `during` (such as "while Message 1 was playing").
QString SoundFaultText(const SoundFault& fault, const QString& during);
// Tells the fault in one box titled "Sound".
void TellSoundFault(Dialogs& dialogs, const SoundFault& fault, const QString& during);
