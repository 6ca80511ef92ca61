#pragma once

#include <QByteArray>
#include <QString>

// Conversions between Qt strings and GBK, the encoding of the settings files and of everything
// the shop's Windows-era tools exchange. Conversion never fails: characters GBK cannot hold are
// written as '?', and bytes that are not GBK are read as U+FFFD.
class GbkCodec
{
public:
    static QByteArray encode(const QString &text);
    static QString decode(const QByteArray &bytes);
    static bool isValidUtf8(const QByteArray &bytes);
};
