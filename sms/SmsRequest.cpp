/*
 * Builds the gateway address from the inside out. url enciphers each field, adds the signature
 * over the plain values, enciphers the joined query once more, encodes that as Base64 and then for
 * use in an address. The result is checked before it is returned, so a refused address never
 * reaches the caller.
 */
#include "sms/SmsRequest.h"

#include "codec/GbkCodec.h"
#include "codec/md5.h"
#include "codec/uBase64.h"
#include "codec/uRC4.h"
#include "common/AppError.h"
#include "common/SecureAddress.h"

QString SmsRequest::encipher(const QString &text, const QString &rc4Key)
{
    // The text goes in as UTF-8 but the key as GBK bytes. The result is hex digits only, so
    // Latin-1 holds it without loss.
    return QString::fromLatin1(RC4Bytes(text.toUtf8(), GbkCodec::encode(rc4Key)).toHex().toUpper());
}

QString SmsRequest::signature(const QString &signKey, const QString &nick, const QString &mask,
                              const QString &mobile, const QString &content)
{
    // Only the ends of the joined text are trimmed; blanks inside nick, mobile or content stay and
    // count in the signature.
    const QString plain = (signKey + nick + mask + mobile + content + signKey).trimmed();
    return MD5Print(MD5String(plain.toUtf8())).toUpper();
}

QByteArray SmsRequest::urlEncode(const QByteArray &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
            out.append(c);
        } else if (b == ' ') {
            out.append('+');
        } else {
            // Base64 can contain a plus sign, byte 0x2B: b >> 4 gives 2 and b & 0x0F gives 11,
            // hence %2B. Left as it is, it would be read as a blank.
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0F]);
        }
    }
    return out;
}

QUrl SmsRequest::url(const QString &gatewayUrl, const Keys &keys, const QString &nick, const QString &mask,
                     const QString &mobile, const QString &content)
{
    const QString query = QStringLiteral("nick=") + encipher(nick, keys.rc4Key) + QStringLiteral("&mask=") +
                          encipher(mask, keys.rc4Key) + QStringLiteral("&phone=") + encipher(mobile, keys.rc4Key) +
                          QStringLiteral("&context=") + encipher(content, keys.rc4Key) + QStringLiteral("&sign=") +
                          signature(keys.signKey, nick, mask, mobile, content);
    const QByteArray base64 = Base64Encode(encipher(query, keys.rc4Key).toLatin1());
    QString base = gatewayUrl.trimmed();
    // Trailing slashes would double up with the one that starts the path below.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl address =
        QUrl::fromEncoded(base.toUtf8() + "/software/sendsms.php?sms=" + urlEncode(base64), QUrl::StrictMode);
    // The request carries the account's code: it goes out over https only.
    if (!SecureAddress::isAllowed(address))
        throw AppError(QStringLiteral("短信网关地址必须以https://开头，短信未发送: %1").arg(base));
    return address;
}
