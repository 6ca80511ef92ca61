/*
 * Plays the SMS gateway for the tests. The constructor starts a local HTTP server with a standing
 * "succeed" reply on one path, and the server records what arrives. received() later runs the
 * recorded addresses through decode(), which can also be used alone. Both keys are the install
 * defaults, so a sender must use the same ones to be readable.
 */
#include "FakeSmsGateway.h"

#include "codec/GbkCodec.h"
#include "codec/md5.h"
#include "codec/uBase64.h"
#include "codec/uRC4.h"
#include "common/InstallSettings.h"

namespace {

const QString path = QStringLiteral("/software/sendsms.php");

QString decipher(const QByteArray &hex)
{
    // RC4 is symmetric, so the same routine deciphers. The key goes in as GBK bytes, while the
    // plain text is read as UTF-8.
    const QString key = InstallSettings::defaultValue(QStringLiteral("Security"), QStringLiteral("rc4_key"));
    return QString::fromUtf8(RC4Bytes(QByteArray::fromHex(hex), GbkCodec::encode(key)));
}

} // namespace

FakeSmsGateway::FakeSmsGateway()
{
    server.start();
    FakeHttpServer::Reply ok;
    ok.body = "succeed";
    ok.contentType = "text/plain";
    server.addRoute(path, ok);
}

FakeSmsGateway::Message FakeSmsGateway::decode(const QByteArray &encodedTarget)
{
    Message message;
    const qsizetype at = encodedTarget.indexOf("sms=");
    // An address without the parameter gives an empty message whose signature counts as invalid.
    if (at < 0)
        return message;
    QByteArray encoded = encodedTarget.mid(at + 4);
    // Must come before the percent-decoding: a Base64 plus sign travels as %2B and would otherwise
    // be turned into a blank as well.
    encoded.replace('+', ' ');
    QByteArray base64 = QByteArray::fromPercentEncoding(encoded);
    base64.replace("\r\n", "");
    const QString query = decipher(Base64Decode(base64));
    QString sign;
    for (const QString &pair : query.split(QLatin1Char('&'))) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so further ones stay part of the value.
        const QString value = pair.section(QLatin1Char('='), 1);
        if (name == QLatin1String("nick"))
            message.nick = decipher(value.toLatin1());
        else if (name == QLatin1String("mask"))
            message.mask = decipher(value.toLatin1());
        else if (name == QLatin1String("phone"))
            message.phone = decipher(value.toLatin1());
        else if (name == QLatin1String("context"))
            message.context = decipher(value.toLatin1());
        else if (name == QLatin1String("sign"))
            sign = value;
    }
    const QString k = InstallSettings::defaultValue(QStringLiteral("Sms"), QStringLiteral("sign_key"));
    // The signed text is the key, the four deciphered fields in this order, and the key again,
    // trimmed. The comparison needs the MD5 in upper-case hex.
    const QString plain = (k + message.nick + message.mask + message.phone + message.context + k).trimmed();
    message.signatureValid = sign == MD5Print(MD5String(plain.toUtf8())).toUpper();
    return message;
}

QList<FakeSmsGateway::Message> FakeSmsGateway::received() const
{
    QList<Message> messages;
    for (const FakeHttpServer::Request &request : server.requests())
        messages.append(decode(request.url.toEncoded()));
    return messages;
}
