#pragma once

#include <QString>

// Stored passwords of the staff accounts: a salted PBKDF2-HMAC-SHA256 record
// "pbkdf2-sha256$iterations$salt_b64$hash_b64", or the same behind "once$" for a one-time password. Nothing about a password can be read back from
// its record, and two records of one password differ by their random salts.
class PasswordHasher
{
public:
    static constexpr int defaultIterations = 120000;

    // A new record with a fresh 16-byte salt from the system's random source.
    static QString hash(const QString &password, int iterations = defaultIterations);
    // Whether the password matches the record; compared in constant time. A record that is empty
    // or not of this form matches nothing.
    static bool verify(const QString &password, const QString &record);
    // Whether the text is a record of this form, one-time or not (so not, e.g., the empty text).
    static bool isRecord(const QString &record);

    // A one-time password that the administrator hands to a user, who must replace it at the first
    // login: ten letters and digits from the system's random source, none that is easily misread.
    static QString newOneTimePassword();
    // Its record: a record as above behind the mark "once$", which verify() accepts as well.
    static QString oneTimeRecord(const QString &password);
    static bool isOneTime(const QString &record);
};
