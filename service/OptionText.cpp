/*
 * Converts panel text to settings values and splices text into a string, clamping or defaulting
 * bad input.
 */
#include "service/OptionText.h"

namespace OptionText {

int toNumber(const QString &text)
{
    bool ok = false;
    // Base 10 is fixed: "012" reads as 12, while "0x10" and numbers beyond int give 0.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// The box's own line and paragraph separators count as line breaks too.
QString oneLine(const QString &text)
{
    QString result = text.trimmed();
    result.remove(QLatin1Char('\n'));
    result.remove(QLatin1Char('\r'));
    result.remove(QChar::LineSeparator);
    result.remove(QChar::ParagraphSeparator);
    return result;
}

QString replaceRange(const QString &text, int start, int length, const QString &insert)
{
    // For "abc", start 5 and length 2 become 3 and 0, so insert is appended.
    start = qBound(0, start, int(text.size()));
    length = qBound(0, length, int(text.size()) - start);
    return text.left(start) + insert + text.mid(start + length);
}

} // namespace OptionText
