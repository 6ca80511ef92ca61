#pragma once

#include <QByteArray>
#include <QString>

// What the platform's authorisation page hands back, read from a text that carries its parameters
// ("...&top_session=...&top_parameters=...&..."): the page's body text or the browser's final
// address.
//
// top_parameters is Base64 of an &-separated list of name=value pairs whose values are URL-encoded
// (UTF-8; older pages used GBK, which is recognised too). The account that granted the access is
// its visitor_nick: for a sub-account the platform puts the main account there and the sub-account
// into sub_visitor_nick, so visitor_nick names the shop the session belongs to.
class AuthReply
{
public:
    // The text with every white-space character removed (line breaks of a wrapped page too).
    static QString stripBlanks(const QString &text);
    // The value between "&top_session=" and the next "&", URL-decoded; empty when there is none.
    static QString session(const QString &source);
    // The Base64 text between "&top_parameters=" and the next "&", URL-decoded and decoded from
    // Base64; empty when there is none.
    static QByteArray parameters(const QString &source);
    // The value of name in decoded parameters, URL-decoded ('+' a blank); empty when missing.
    static QString parameter(const QByteArray &parameters, const QByteArray &name);
    // visitor_nick of the decoded parameters.
    static QString visitorNick(const QByteArray &parameters);
    // Whether the parameters were granted by exactly this nick; an empty nick never matches.
    static bool grantedBy(const QByteArray &parameters, const QString &nick);
};
