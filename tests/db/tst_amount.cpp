#include "db/Amount.h"

#include <gtest/gtest.h>

TEST(Amount, ReadsNumbersAndTextToFourPlaces)
{
    const struct
    {
        QVariant value;
        const char *text;
    } cases[] = {
        {QVariant(0.1), "0.1000"},
        {QVariant(QStringLiteral("12.5")), "12.5000"},
        {QVariant(QStringLiteral("-3.00005")), "-3.0001"},
        {QVariant(QStringLiteral("2.00004")), "2.0000"},
        {QVariant(7), "7.0000"},
        {QVariant(99.99999999999986), "100.0000"},
        {QVariant(), "0.0000"},
        {QVariant(QString()), "0.0000"},
        {QVariant(1e-5), "0.0000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Amount::of(c.value).toString(), QString::fromLatin1(c.text))
            << c.value.toString().toStdString();
}

// A number is read as the text of its shortest decimal form would be, whatever way it is read:
// money and quantities as stored, what arithmetic on them leaves, and numbers past four places,
// very small or very large.
TEST(Amount, ReadsANumberAsItsDecimalText)
{
    QList<double> numbers{0.0, -0.0, 0.5, 1.2345, -1.2345, 0.00005, -0.00005, 1.00005, 2.00004999,
                          0.1 + 0.2, 99.99999999999986, 1e-5, 1e-12, 123456789.1234, 9.99999999e10,
                          1e11 + 0.5, 1.5e11, 3e15, -7.25e17, 1.0000000000005};
    for (int i = -20000; i <= 20000; i += 7) {
        numbers << i / 10000.0 << i / 100.0 * 3.3 << i * 0.01 * 1.7 << i / 3.0 << i * 1234.5678;
    }
    for (const double number : std::as_const(numbers)) {
        const QString text = QString::number(number, 'g', 15);
        EXPECT_EQ(Amount::of(number).toString(), Amount::of(text).toString()) << text.toStdString();
    }
}

TEST(Amount, SumsWithoutDrift)
{
    Amount total;
    double drifting = 0;
    for (int i = 0; i < 1000; ++i) {
        total += Amount::of(0.1);
        drifting += 0.1;
    }
    EXPECT_NE(drifting, 100.0); // what a sum of doubles gives
    EXPECT_EQ(total.toString(), QStringLiteral("100.0000"));
    EXPECT_EQ(total.toDouble(), 100.0);
}

TEST(Amount, ProductsAreRoundedOnceAtTheEnd)
{
    // Two products of 0.00005: each rounded to 4 places they would make 0.0002; summed exactly, 0.0001.
    Amount::ProductSum sum;
    sum.add(Amount::of(QStringLiteral("0.5")), Amount::of(QStringLiteral("0.0001"))); // 0.00005
    sum.add(Amount::of(QStringLiteral("0.5")), Amount::of(QStringLiteral("0.0001"))); // 0.00005
    EXPECT_EQ(sum.total().toString(), QStringLiteral("0.0001"));
    Amount::ProductSum money;
    money.add(Amount::of(10), Amount::of(100));
    money.add(Amount::of(-2), Amount::of(QStringLiteral("99.99")));
    EXPECT_EQ(money.total().toString(), QStringLiteral("800.0200"));
}
