// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPassphrase.h"

#include <sodium.h>

#include <array>

// Turns a passphrase into a hash string that carries its own salt and limits, and checks attempts
// against such a string. Both go through SodiumReady first, whose local static runs sodium_init
// once even when threads race to it.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QString> HashPassphrase(const QString& passphrase) {
    if (!SodiumReady()) {
        return std::nullopt;
    }
    const QByteArray text = passphrase.toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str(hash.data(), text.constData(), static_cast<unsigned long long>(text.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return std::nullopt;
    }
    return QString::fromLatin1(hash.data());
}

bool PassphraseMatches(const QString& hash, const QString& attempt) {
    const QByteArray stored = hash.toLatin1();
    // A hash string with its closing zero fits in crypto_pwhash_STRBYTES, so a longer one cannot
    // be a hash and is turned away unparsed.
    if (!SodiumReady() || stored.isEmpty() || stored.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES)) {
        return false;
    }
    const QByteArray text = attempt.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}
