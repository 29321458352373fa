// SPDX-License-Identifier: GPL-3.0-or-later
// The passphrase kept as a salted slow hash: libsodium's Argon2id string with the interactive limits,
// another salt each time, and nothing but the passphrase itself matching it.
#include "web/WebPassphrase.h"

#include <gtest/gtest.h>

namespace {

TEST(WebPassphraseTest, TheHashIsSaltedAndSlowAndMatchesOnlyThePassphrase) {
    const QString passphrase = QString::fromUtf8("Grüße vom Funkgerät 📻");
    const std::optional<QString> hash = HashPassphrase(passphrase);
    const std::optional<QString> again = HashPassphrase(passphrase);
    ASSERT_TRUE(hash && again);
    // 64 MiB and two passes: libsodium's interactive limits.
    EXPECT_TRUE(hash->startsWith("$argon2id$v=19$m=65536,t=2,p=1$")) << hash->toStdString();
    EXPECT_FALSE(hash->contains(passphrase));
    EXPECT_NE(*hash, *again);
    EXPECT_TRUE(PassphraseMatches(*hash, passphrase));
    EXPECT_TRUE(PassphraseMatches(*again, passphrase));

    const std::vector<std::pair<QString, QString>> refused = {
        {*hash, passphrase + QLatin1Char(' ')},
        {*hash, passphrase.left(passphrase.size() - 2)},
        {*hash, QString()},
        {QString(), passphrase},
        {QString(), QString()},
        {hash->left(hash->size() - 1), passphrase},
        {QStringLiteral("$argon2id$garbage"), passphrase},
        {passphrase, passphrase},
        {QString(200, QLatin1Char('$')), passphrase},
    };
    for (const auto& [stored, attempt] : refused) {
        SCOPED_TRACE(stored.toStdString() + " / " + attempt.toStdString());
        EXPECT_FALSE(PassphraseMatches(stored, attempt));
    }
}

}  // namespace
