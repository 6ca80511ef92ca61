/*
 * Turns field values into display text, and entered values into what a field stores. formatValue
 * chooses its path by the format: none, date or number, the last ending in formatNumber, which
 * works from a pattern taken apart once and cached. storedValue goes the other way and decides by
 * the field's type first, then by the value's.
 */
#include "framework/FieldFormat.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString FieldFormat::formatValue(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (format.isEmpty()) {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    }
    if (isDateFormat(format)) {
        QDateTime stamp;
        if (value.typeId() == QMetaType::QDateTime) {
            stamp = value.toDateTime();
        } else if (value.typeId() == QMetaType::QDate) {
            stamp = value.toDate().startOfDay();
        } else {
            const QString text = value.toString();
            // A full timestamp is tried first. "2024-03-05T10:20:00" does not fit it, so its first
            // ten characters are read as a date and the time becomes the start of that day.
            stamp = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!stamp.isValid())
                stamp = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
        }
        return stamp.isValid() ? stamp.toString(format) : value.toString();
    }
    bool ok = false;
    // Text that reads as a number is formatted too: "3" under "0.00" gives "3.00".
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    return formatNumber(number, format.section(QLatin1Char(';'), 0, 0));
}

namespace {

// A numeric pattern taken apart once: "#,##0.00", "0.##", "¥0.00" are literal text around one
// numeric picture. Grids and labels format with a handful of patterns over and over.
struct NumberPicture
{
    bool valid = false;
    QString prefix;
    QString suffix;
    int maxDecimals = 0;
    int minDecimals = 0;
    bool thousands = false;
};

NumberPicture pictureOf(const QString &pattern)
{
    // Each thread has its own cache, so no lock is needed. Patterns without a picture are cached
    // too, with valid left false.
    thread_local QHash<QString, NumberPicture> parsed;
    if (const auto it = parsed.constFind(pattern); it != parsed.cend())
        return *it;
    // At least one '#' or '0' must stand before the point. "¥0.00" splits into the prefix "¥", the
    // picture "0.00" and an empty suffix.
    static const QRegularExpression picture(QStringLiteral("[#0,]*[#0](?:\\.[#0]*)?"));
    const QRegularExpressionMatch match = picture.match(pattern);
    NumberPicture p;
    if (match.hasMatch()) {
        const QString pic = match.captured(0);
        const qsizetype dot = pic.indexOf(QLatin1Char('.'));
        const QString decimals = dot < 0 ? QString() : pic.mid(dot + 1);
        p.valid = true;
        p.prefix = pattern.left(match.capturedStart());
        p.suffix = pattern.mid(match.capturedEnd());
        // Every decimal place counts towards the maximum, only the zeros towards the minimum:
        // "0.0#" gives 2 and 1.
        p.maxDecimals = static_cast<int>(decimals.size());
        p.minDecimals = static_cast<int>(decimals.count(QLatin1Char('0')));
        p.thousands = pic.contains(QLatin1Char(','));
    }
    // Patterns can come from anywhere, so the cache is emptied at 256 entries to bound its size; p
    // is a separate copy and is not affected.
    if (parsed.size() >= 256)
        parsed.clear();
    parsed.insert(pattern, p);
    return p;
}

} // namespace

QString FieldFormat::formatNumber(double number, const QString &pattern)
{
    const NumberPicture p = pictureOf(pattern);
    if (!p.valid)
        return QString::number(number, 'g', 15);
    // The sign is left off until the end, so that the grouping below counts digits only.
    QString text = QString::number(std::abs(number), 'f', p.maxDecimals);
    if (p.maxDecimals > p.minDecimals) {
        // Optional places lose their trailing zeros, never more than the optional count. With
        // "0.##", 2.5 becomes "2.50" and then "2.5"; 2 becomes "2.00", then "2.", and the bare
        // point goes next.
        qsizetype keep = text.size() - (p.maxDecimals - p.minDecimals);
        while (text.size() > keep && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (p.thousands) {
        qsizetype end = text.indexOf(QLatin1Char('.'));
        if (end < 0)
            end = text.size();
        // Working from right to left keeps the remaining positions valid after each insertion. In
        // "1234567.50" end is 7, so commas go in at 4 and 1, giving "1,234,567.50".
        for (qsizetype i = end - 3; i > 0; i -= 3)
            text.insert(i, QLatin1Char(','));
    }
    // "-0.00" is not shown: the sign only where a digit other than 0 is.
    if (number < 0 && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        text.prepend(QLatin1Char('-'));
    return p.prefix + text + p.suffix;
}

bool FieldFormat::isDateFormat(const QString &format)
{
    bool date = false;
    for (const QChar c : format) {
        // A single digit place decides for a number, so a unit after it does no harm: "0.00 m" is
        // not a date format although it contains an 'm'.
        if (c == u'0' || c == u'#')
            return false;
        date = date || QStringView(u"yMdHhmsz").contains(c);
    }
    return date;
}

QVariant FieldFormat::storedValue(int typeId, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (isNumericType(typeId) && value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        bool ok = false;
        // An integer field takes whole numbers only: "12.5" fails toLongLong and ends in the
        // AppError below, while a floating field accepts it.
        if (isIntegerType(typeId)) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok)
                return QVariant(n);
        } else {
            const double d = text.toDouble(&ok);
            if (ok)
                return QVariant(d);
        }
        throw AppError(QStringLiteral("'%1' 不是有效的数值").arg(text));
    }
    if (isIntegerType(typeId) && value.typeId() == QMetaType::Bool)
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    if ((typeId == QMetaType::Double || typeId == QMetaType::Float) && isNumericType(value.typeId()))
        return QVariant(value.toDouble());
    if (typeId == QMetaType::Bool) {
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed().toLower();
            // Any other text, "yes" included, becomes false rather than an error.
            return QVariant(text == QLatin1String("true") || text == QLatin1String("1"));
        }
        return QVariant(value.toBool());
    }
    const QVariant stored = SqlStatement::fromDatabase(value); // dates and times as text
    if (typeId == QMetaType::QString && stored.typeId() != QMetaType::QString)
        return QVariant(stored.toString());
    return stored;
}

bool FieldFormat::isNumericType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool FieldFormat::isIntegerType(int typeId)
{
    // Integer means numeric but not floating, so a floating type added to isNumericType must be
    // excluded here as well.
    return isNumericType(typeId) && typeId != QMetaType::Double && typeId != QMetaType::Float;
}
