#pragma once

#include "codec/GbkCodec.h"
#include "codec/uBase64.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the platform's authorisation pages carry, built the way the platform builds them.
namespace AuthTexts {

// top_parameters as the platform encodes it: name=value pairs with URL-encoded values, Base64.
inline QByteArray parametersFor(const QString &visitorNick, bool gbk = false)
{
    const QByteArray nick = gbk ? GbkCodec::encode(visitorNick) : visitorNick.toUtf8();
    const QByteArray plain =
        "expires_in=86400&iframe=1&re_expires_in=0&ts=1300000000000&visitor_id=123456&visitor_nick="
        + nick.toPercentEncoding();
    // One line: the page shows the value unbroken.
    return Base64Encode(plain).replace("\r\n", "");
}

// The callback page's text: "...&top_session=S&top_parameters=P&top_sign=X&...".
inline QString pageText(const QString &session, const QByteArray &parameters)
{
    QString text = QStringLiteral("top_appkey=12345678");
    if (!parameters.isEmpty())
        text += QStringLiteral("&top_parameters=") + QString::fromLatin1(parameters);
    text += QStringLiteral("&top_session=") + session + QStringLiteral("&top_sign=abc%3D&");
    return text;
}

// The final address of the callback, parameters URL-encoded.
inline QString callbackUrl(const QString &base, const QString &session, const QByteArray &parameters)
{
    return base + QStringLiteral("/callback?top_appkey=12345678&top_parameters=")
        + QString::fromLatin1(parameters.toPercentEncoding()) + QStringLiteral("&top_session=") + session
        + QStringLiteral("&top_sign=abc%3D");
}

} // namespace AuthTexts
