/*
 * Pins down the text format in which passwords are stored and what the hasher accepts as such a
 * record. Records are made with hash or oneTimeRecord, taken apart at the dollar signs and given
 * back to verify with right and wrong passwords. Handwritten records cover the standard derivation
 * and malformed input, and one-time passwords are tested for their marking and their alphabet.
 */
#include "common/PasswordHasher.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

TEST(PasswordHasher, RecordIsSaltedPbkdf2AndGivesNothingAway)
{
    const QString password = QStringLiteral("掌柜2024!");
    const QString record = PasswordHasher::hash(password);
    // The four parts are scheme, rounds, salt and key, the last two in Base64: 16 bytes of salt
    // and 32 of key, the length of a SHA-256 result.
    const QStringList parts = record.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4) << record.toStdString();
    EXPECT_EQ(parts.at(0), QStringLiteral("pbkdf2-sha256"));
    // Only a lower bound, so the rounds can be raised without touching this test.
    EXPECT_GE(parts.at(1).toInt(), 100000);
    EXPECT_EQ(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
    EXPECT_FALSE(record.contains(password));
    EXPECT_FALSE(record.contains(QString::fromLatin1(password.toUtf8().toBase64())));

    EXPECT_TRUE(PasswordHasher::verify(password, record));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("掌柜2024"), record));
    EXPECT_FALSE(PasswordHasher::verify(QString(), record));
}

TEST(PasswordHasher, EqualPasswordsGiveDifferentRecords)
{
    const QString first = PasswordHasher::hash(QStringLiteral("secret"));
    const QString second = PasswordHasher::hash(QStringLiteral("secret"));
    EXPECT_NE(first, second);
    // Section 2, counted from zero, is the salt. It must differ, since equal salts and rounds
    // would give equal keys for equal passwords.
    EXPECT_NE(first.section(QLatin1Char('$'), 2, 2), second.section(QLatin1Char('$'), 2, 2));
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("secret"), first));
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("secret"), second));
}

// The published PBKDF2-HMAC-SHA256 vector (password "password", salt "salt", one round): a record
// written by any correct implementation is read here.
TEST(PasswordHasher, ReadsRecordsOfTheStandardDerivation)
{
    const QByteArray key =
        QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    // One round is far below what hash writes, yet it verifies: the count is taken from the
    // record, so records stay readable when the default changes.
    const QString record =
        QStringLiteral("pbkdf2-sha256$1$%1$%2")
            .arg(QString::fromLatin1(QByteArray("salt").toBase64()), QString::fromLatin1(key.toBase64()));
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("password"), record));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("Password"), record));
}

TEST(PasswordHasher, TextsThatAreNoRecordMatchNothing)
{
    const QString salt = QString::fromLatin1(QByteArray("saltsaltsaltsalt").toBase64());
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    struct Case
    {
        const char *name;
        QString record;
    };
    // The rows with a scheme each break one thing and keep the rest well formed. 2000000000 still
    // fits a 32-bit int, so it must be refused for its size and not because it fails to parse. An
    // empty key matters because a comparison over zero bytes would match every password.
    const Case cases[] = {
        {"empty", QString()},
        {"the password itself", QStringLiteral("password")},
        {"RC4-hex of old", QStringLiteral("9F3A0C")},
        {"other scheme", QStringLiteral("pbkdf2-sha1$1000$%1$%2").arg(salt, key)},
        {"no rounds", QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, key)},
        {"rounds not a number", QStringLiteral("pbkdf2-sha256$many$%1$%2").arg(salt, key)},
        {"absurd rounds", QStringLiteral("pbkdf2-sha256$2000000000$%1$%2").arg(salt, key)},
        {"salt not base64", QStringLiteral("pbkdf2-sha256$1000$@@@$%1").arg(key)},
        {"empty key", QStringLiteral("pbkdf2-sha256$1000$%1$").arg(salt)},
        {"part missing", QStringLiteral("pbkdf2-sha256$1000$%1").arg(salt)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PasswordHasher::isRecord(c.record));
        EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("password"), c.record));
        EXPECT_FALSE(PasswordHasher::verify(QString(), c.record));
    }
}

TEST(PasswordHasher, AOneTimeRecordOpensWithItsPasswordAndSaysWhatItIs)
{
    const QString password = PasswordHasher::newOneTimePassword();
    const QString record = PasswordHasher::oneTimeRecord(password);
    EXPECT_TRUE(PasswordHasher::isOneTime(record));
    // A one-time record is a record too, so verify needs no separate path for the caller.
    EXPECT_TRUE(PasswordHasher::isRecord(record));
    EXPECT_FALSE(record.contains(password));
    EXPECT_TRUE(PasswordHasher::verify(password, record));
    // The added x guarantees a different text even if the password has no capital letters to
    // lower.
    EXPECT_FALSE(PasswordHasher::verify(password.toLower() + QStringLiteral("x"), record));
    EXPECT_FALSE(PasswordHasher::isOneTime(PasswordHasher::hash(password)));
    // The marker with nothing behind it is not a one-time record, and it must not open with an
    // empty password.
    EXPECT_FALSE(PasswordHasher::isOneTime(QStringLiteral("once$")));
    EXPECT_FALSE(PasswordHasher::verify(QString(), QStringLiteral("once$")));
}

TEST(PasswordHasher, OneTimePasswordsAreLongRandomAndEasyToReadOff)
{
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString password = PasswordHasher::newOneTimePassword();
        EXPECT_EQ(password.size(), 10);
        for (QChar c : password) {
            // isLetterOrNumber also accepts letters and digits of other scripts, hence the limit
            // to ASCII. The next check bars characters that are easily confused when read off.
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << password.toStdString();
            EXPECT_FALSE(QStringLiteral("0O1lI").contains(c)) << password.toStdString();
        }
        seen.insert(password);
    }
    // With 62 letters and digits less the 5 barred, ten places allow up to 57^10, about 3.6e17,
    // passwords. A repeat among 500 even draws is practically impossible, so one points to a poor
    // generator.
    EXPECT_EQ(seen.size(), 500);
}
