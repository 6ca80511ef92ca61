#pragma once

#include <QVariant>
#include <QtGlobal>

// Money and quantities as exact decimals with 4 places (numeric(18,4)), kept in ten-thousandths.
// SQLite hands a non-integral numeric back as a binary double, so a sum of doubles drifts
// (a thousand times 0.10 is not 100); sums are taken here, on whole ten-thousandths, and the
// products of quantity and price on whole hundred-millionths, rounded once at the end.
class Amount
{
public:
    Amount() = default;

    // A stored or typed value: a number, or its text ("12.5"); null and empty give 0. Rounded
    // half away from zero to 4 places.
    static Amount of(const QVariant &value);
    static Amount fromUnits(qint64 units) { return Amount(units); }

    qint64 units() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / 10000.0; }
    // For binding: the double nearest to the decimal.
    QVariant toVariant() const { return QVariant(toDouble()); }
    // "1234.5000"
    QString toString() const;

    Amount operator+(Amount other) const { return Amount(m_units + other.m_units); }
    Amount operator-(Amount other) const { return Amount(m_units - other.m_units); }
    Amount operator-() const { return Amount(-m_units); }
    Amount &operator+=(Amount other)
    {
        m_units += other.m_units;
        return *this;
    }
    bool operator==(const Amount &other) const = default;
    bool isZero() const { return m_units == 0; }

    // A running sum of products (quantity x price), exact until it is read.
    class ProductSum
    {
    public:
        void add(Amount quantity, Amount price);
        Amount total() const;

    private:
        __int128 m_hundredMillionths = 0;
    };

private:
    explicit Amount(qint64 units)
        : m_units(units)
    {
    }
    qint64 m_units = 0;
};
