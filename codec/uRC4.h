#pragma once

#include <QByteArray>
#include <QString>

// RC4 as used to scramble passwords and connection strings kept in the settings files and the
// database. The state is rebuilt from the key on every call, so calls never influence each other.

// Encrypts (or, identically, decrypts) data with key. Throws AppError when key is empty.
QByteArray RC4Bytes(const QByteArray &data, const QByteArray &key);

// Text and key go through GBK so that stored values stay compatible with what the shop's
// existing tools wrote; the cipher bytes come back as upper-case hex pairs.
QString RC4EncryptToHex(const QString &text, const QString &key);

// Reverses RC4EncryptToHex. Accepts upper- or lower-case hex; a dangling last digit is ignored.
// Throws AppError naming the offending pair when a pair is not hexadecimal.
QString RC4DecryptFromHex(const QString &hex, const QString &key);
