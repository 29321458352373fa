// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundFault.h"

#include "Dialogs.h"

#include <QtGlobal>

#include <pulse/def.h>
#include <pulse/error.h>

namespace {

// The server Tavik talks to: the one PULSE_SERVER names, or the desktop's own.
QString Server() {
    // An unset variable and one set to nothing both read as empty here, so both give the desktop's
    // wording. With PULSE_SERVER=studio the sentence opens with "The sound server at studio".
    const QString named = qEnvironmentVariable("PULSE_SERVER");
    return named.isEmpty() ? QStringLiteral("The desktop's sound server")
                           : QStringLiteral("The sound server at %1").arg(named);
}

// The server's own word for the code, as it reads inside a sentence.
QString ServerWord(int code) {
    QString word = QString::fromUtf8(pa_strerror(code));
    // The word stands in brackets in the middle of a sentence, so "Connection refused" becomes
    // "connection refused". Without this check an empty text would have no first character to
    // change.
    if (!word.isEmpty()) {
        word[0] = word[0].toLower();
    }
    return word;
}

// Worded to open a sentence: an input named mic gives "The sound input mic", and one without a
// name gives "The sound input".
QString Device(const SoundFault& fault) {
    const QString kind = fault.input ? QStringLiteral("sound input") : QStringLiteral("sound output");
    return fault.device.isEmpty() ? QStringLiteral("The %1").arg(kind)
                                  : QStringLiteral("The %1 %2").arg(kind, fault.device);
}

QString Seconds(double seconds) {
    return QString::number(seconds, 'f', 1);
}

}  // namespace

// The code picks the sentence, and codes that call for the same action share one. `during` goes in
// before a full stop or a colon, so it has to be a bare phrase without punctuation at its end.
QString SoundFaultText(const SoundFault& fault, const QString& during) {
    const QString word = ServerWord(fault.code);
    switch (fault.code) {
        case PA_ERR_CONNECTIONREFUSED:
        case PA_ERR_INVALIDSERVER:
            // Passing the texts to one arg() call replaces the markers in a single pass, so a "%1"
            // inside a server name or `during` stays as it is.
            return QStringLiteral(
                       "%1 is not running (%2) %3. Start it (it comes with the desktop session) and "
                       "try again.")
                .arg(Server(), word, during);
        case PA_ERR_ACCESS:
        case PA_ERR_AUTHKEY:
            return QStringLiteral("%1 refused Tavik (%2) %3. Run Tavik as the user of the desktop session.")
                .arg(Server(), word, during);
        case PA_ERR_CONNECTIONTERMINATED:
            return QStringLiteral("%1 stopped (%2) %3. Once it runs again, try again.")
                .arg(Server(), word, during);
        case PA_ERR_TIMEOUT:
            return QStringLiteral("%1 did not answer within %2 s (%3) %4: it is stalled or overloaded.")
                .arg(Server(), Seconds(fault.waitedSeconds), word, during);
        case PA_ERR_NODATA:
            // The direction decides what the waited time means: for input it is the whole wait,
            // for output the time allowed beyond the length of the audio. The server's word is
            // left out of both sentences.
            if (fault.input) {
                return QStringLiteral(
                           "The sound input did not answer within %1 s: no audio came from %2 %3. The "
                           "sound server is stalled, or the source is suspended.")
                    .arg(Seconds(fault.waitedSeconds),
                         fault.device.isEmpty() ? QStringLiteral("the sound server") : fault.device, during);
            }
            return QStringLiteral(
                       "%1 stopped taking audio %2: it did not finish within its length and %3 s. The "
                       "server is stalled, or the output is suspended.")
                .arg(Server(), during, Seconds(fault.waitedSeconds));
        case PA_ERR_KILLED:
        case PA_ERR_NOENTITY:
            return QStringLiteral(
                       "%1 is gone (%2) %3: it was removed or unplugged. Choose another in the "
                       "desktop's sound settings and try again.")
                .arg(Device(fault), word, during);
        // PA_ERR_UNKNOWN, which the playback and the recording put in place of a zero code, ends
        // up here too.
        default:
            return QStringLiteral("%1 failed (%2) %3.").arg(Server(), word, during);
    }
}

void TellSoundFault(Dialogs& dialogs, const SoundFault& fault, const QString& during) {
    dialogs.message(SoundFaultText(fault, during), kSoundTitle);
}
