#pragma once

#include "modules/stock/zubrm_global.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The recipients of an SMS document read from a text file in the system code page (GBK): one
// recipient a line, the mobile number in bytes 1-11 and the leading text in bytes 12-61 of the
// trimmed line. A line is taken only when its first blank stands after byte 11. A double-byte
// character is never cut in two: one that would straddle a cut stays whole on the far side of the
// mobile number's cut and is left out at the end of the leading text.
class ZUBRM_EXPORT SmsImport
{
public:
    struct Recipient
    {
        QString mobile;
        QString head;
    };

    // One line without its line break; false when the line is skipped.
    static bool parseLine(const QByteArray &line, Recipient &recipient);
    // Every line of the file's bytes, in file order.
    static QList<Recipient> parse(const QByteArray &content);
    // Reads the file; throws AppError with the reason when it cannot be read.
    static QList<Recipient> readFile(const QString &path);
};
