#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// One message as the SMS gateway takes it: a GET whose single parameter carries the account, the
// number and the text, each RC4-enciphered, signed with the gateway's signing constant, the whole
// query enciphered again, Base64-encoded and URL-encoded. The address therefore carries the
// authorisation code and must never be shown or logged.
class SmsRequest
{
public:
    struct Keys
    {
        QString rc4Key;  // the installation's RC4 key text
        QString signKey; // the gateway's signing constant (32 lower-case hex digits)
    };

    // The gateway's address (scheme and host) + "/software/sendsms.php?sms=" + the encoded text.
    // Throws AppError for a plain-http gateway off this machine: the text carries the account code.
    static QUrl url(const QString &gatewayUrl, const Keys &keys, const QString &nick, const QString &mask,
                    const QString &mobile, const QString &content);

    // The parts, for those who check them.
    static QString encipher(const QString &text, const QString &rc4Key);
    static QString signature(const QString &signKey, const QString &nick, const QString &mask,
                             const QString &mobile, const QString &content);
    // Letters and digits stay, a blank becomes "+", every other byte "%XX" (upper-case hex).
    static QByteArray urlEncode(const QByteArray &bytes);
};
