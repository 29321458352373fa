// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The remote station's passphrase is kept only as a salted slow hash (libsodium's Argon2id string,
// "$argon2id$..."), never in the clear.

// The hash of `passphrase` with the interactive limits (about 64 MB and a tenth of a second or more):
// call it off the interface thread. None when libsodium cannot start or has not the memory.
std::optional<QString> HashPassphrase(const QString& passphrase);
// Whether `attempt` is the passphrase `hash` was made from; as slow as the hash. An empty or unreadable
// hash matches nothing.
bool PassphraseMatches(const QString& hash, const QString& attempt);
// Starts libsodium once, from whichever thread comes first; false when it cannot start.
bool SodiumReady();
