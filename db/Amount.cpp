#include "db/Amount.h"

#include <QString>

#include <cmath>

namespace {

// n / d rounded half away from zero.
__int128 roundedDivide(__int128 n, __int128 d)
{
    const __int128 half = d / 2;
    return n >= 0 ? (n + half) / d : -((-n + half) / d);
}

// Exact for a decimal text; numbers (doubles) are taken at their shortest decimal form, which is
// the text the user typed or the database stored.
qint64 unitsOf(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    if (t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        bool ok = false;
        const double value = t.toDouble(&ok);
        if (!ok)
            return 0;
        const qint64 units = std::llround(value * 10000.0);
        return negative ? -units : units;
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    __int128 units = 0;
    for (const QChar c : whole) {
        if (!c.isDigit())
            return 0;
        units = units * 10 + c.digitValue();
    }
    // Four places, the fifth decides the rounding.
    int roundDigit = 0;
    if (fraction.size() > 4)
        roundDigit = fraction.at(4).digitValue();
    fraction = fraction.left(4).leftJustified(4, QLatin1Char('0'));
    for (const QChar c : fraction) {
        if (!c.isDigit())
            return 0;
        units = units * 10 + c.digitValue();
    }
    if (roundDigit >= 5)
        ++units;
    return static_cast<qint64>(negative ? -units : units);
}

// A double as its shortest decimal form (15 significant digits) gives it. Most are a whole number
// of units within a rounding of the product: that number is what the decimal form gives, with no
// text made. Below 1e11 the form holds four places, and the product's error (half an ulp) and
// the double's own (half an ulp, times 10,000) stay below half a step of its 15th digit, so the
// form reads exactly the units nearest; only a product within about an ulp of them is taken so.
qint64 unitsOfNumber(double value)
{
    const double product = value * 10000.0;
    if (product == 0)
        return 0;
    const double units = std::nearbyint(product);
    if (std::abs(product) < 1e15 && units != 0 && std::abs(product - units) <= std::abs(product) * 3e-16)
        return static_cast<qint64>(units);
    return unitsOf(QString::number(value, 'g', 15));
}

} // namespace

Amount Amount::of(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Amount();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Amount(unitsOfNumber(value.toDouble()));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Amount(value.toLongLong() * 10000);
    default:
        return Amount(unitsOf(value.toString()));
    }
}

QString Amount::toString() const
{
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    return QStringLiteral("%1%2.%3")
        .arg(m_units < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

void Amount::ProductSum::add(Amount quantity, Amount price)
{
    m_hundredMillionths += static_cast<__int128>(quantity.units()) * price.units();
}

Amount Amount::ProductSum::total() const
{
    return Amount(static_cast<qint64>(roundedDivide(m_hundredMillionths, 10000)));
}
