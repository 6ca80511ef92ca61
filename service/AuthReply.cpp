#include "service/AuthReply.h"

#include "codec/GbkCodec.h"
#include "codec/uBase64.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// The first "&name=...&" of source, without the markers; the page's own lazy match.
QString between(const QString &source, const QString &name)
{
    const QRegularExpression pattern(QLatin1Char('&') + QRegularExpression::escape(name)
                                     + QStringLiteral("=[\\s\\S]*?&"));
    QString match = pattern.match(source).captured(0);
    if (match.isEmpty())
        return {};
    match.remove(0, name.size() + 2);
    match.remove(QLatin1Char('&'));
    return match;
}

QByteArray percentDecoded(QByteArray bytes, bool plusIsBlank)
{
    if (plusIsBlank)
        bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes);
}

} // namespace

QString AuthReply::stripBlanks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

// A session key holds letters and digits only; decoding can only undo an encoded address, and
// '+' is kept as it stands.
QString AuthReply::session(const QString &source)
{
    return QString::fromUtf8(percentDecoded(between(source, QStringLiteral("top_session")).toUtf8(), false));
}

// Base64 has no '%', so URL-decoding leaves a page's plain value as it is; in an address the
// padding arrives as %3D.
QByteArray AuthReply::parameters(const QString &source)
{
    const QString encoded = between(source, QStringLiteral("top_parameters"));
    if (encoded.isEmpty())
        return {};
    return Base64Decode(percentDecoded(encoded.toLatin1(), false));
}

QString AuthReply::parameter(const QByteArray &parameters, const QByteArray &name)
{
    for (const QByteArray &pair : parameters.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0 || pair.left(eq) != name)
            continue;
        const QByteArray bytes = percentDecoded(pair.mid(eq + 1), true);
        return GbkCodec::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : GbkCodec::decode(bytes);
    }
    return {};
}

QString AuthReply::visitorNick(const QByteArray &parameters)
{
    return parameter(parameters, QByteArrayLiteral("visitor_nick"));
}

bool AuthReply::grantedBy(const QByteArray &parameters, const QString &nick)
{
    return !nick.isEmpty() && visitorNick(parameters) == nick;
}
