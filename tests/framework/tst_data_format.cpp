/*
 * Runs tables of cases through two functions of FieldFormat: formatValue, which turns a value and
 * a picture into the text shown, and storedValue, which turns a value into what a field of a given
 * type keeps. No database or shared state is involved, so a new rule is pinned by one more table
 * row. Text that does not fit its picture comes back unchanged, while text that cannot become a
 * field's number raises AppError.
 */
#include "common/AppError.h"
#include "framework/FieldFormat.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>

// The display formats the windows put on their columns, beyond what the dataset tests show.
TEST(FieldFormatTest, NumberAndDatePictures)
{
    const struct
    {
        QVariant value;
        const char *format;
        const char *text;
    } cases[] = {
        {QVariant(), "0.00", ""},
        {0.1 + 0.2, "", "0.3"}, // no float noise without a format
        {2.5, "0.##", "2.5"},
        {2.0, "0.##", "2"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {-0.004, "#,##0.00", "0.00"}, // no sign before a zero
        {-0.5, "#,##0.##", "-0.5"},
        {1234567, "#,##0", "1,234,567"},
        {999, "#,##0", "999"},
        {1234.5, "¥#,##0.00元", "¥1,234.50元"},
        {-3, "0.00;(0.00)", "-3.00"}, // only the first section counts
        {5, "0 days", "5 days"},      // a number picture wins over date letters
        {QStringLiteral("12.5"), "0.00", "12.50"},
        {QStringLiteral("abc"), "0.00", "abc"},
        {QDate(2024, 3, 5), "yyyy/MM/dd", "2024/03/05"},
        {QDateTime(QDate(2024, 3, 5), QTime(14, 30)), "HH:mm", "14:30"},
        {QStringLiteral("2024-03-05 14:30:00"), "MM-dd HH:mm", "03-05 14:30"},
        {QStringLiteral("2024-03-05"), "dd.MM.yyyy", "05.03.2024"},
        {QStringLiteral("not a date"), "yyyy-MM-dd", "not a date"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " in " + c.format);
        // The pictures hold characters beyond ASCII, such as ¥ and 元, so they are read as UTF-8
        // and the result is turned back into UTF-8 for the compare.
        EXPECT_EQ(FieldFormat::formatValue(c.value, QString::fromUtf8(c.format)).toStdString(), c.text);
    }
}

// What a field keeps for a value typed or set into it.
TEST(FieldFormatTest, StoredValueFollowsTheFieldType)
{
    const struct
    {
        QMetaType::Type type;
        QVariant value;
        // A default QVariant means the field becomes null, as blank text does in a number field.
        QVariant stored;
    } cases[] = {
        {QMetaType::LongLong, QStringLiteral(" 12 "), qlonglong(12)},
        {QMetaType::LongLong, QStringLiteral("  "), QVariant()},
        {QMetaType::LongLong, true, qlonglong(1)},
        {QMetaType::Double, QStringLiteral("2.5"), 2.5},
        {QMetaType::Double, 3, 3.0},
        {QMetaType::Bool, QStringLiteral("TRUE"), true},
        {QMetaType::Bool, QStringLiteral("yes"), false},
        {QMetaType::QString, 42, QStringLiteral("42")},
        {QMetaType::QString, QDateTime(QDate(2024, 3, 5), QTime(14, 30)),
         QStringLiteral("2024-03-05 14:30:00")},
        {QMetaType::QDateTime, QDate(2024, 3, 5), QStringLiteral("2024-03-05")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(QMetaType(c.type).name()) + " <- " + c.value.toString().toStdString());
        const QVariant stored = FieldFormat::storedValue(c.type, c.value);
        // QVariant compares numbers across types, so 3 would equal 3.0 below; the type needs a
        // check of its own.
        EXPECT_EQ(stored.typeId(), c.stored.typeId());
        EXPECT_EQ(stored, c.stored) << stored.toString().toStdString();
    }
    // Number text must be used up whole: "12a" is not cut to 12, nor "1.5" to 1 for an integer.
    EXPECT_THROW(FieldFormat::storedValue(QMetaType::Double, QStringLiteral("12a")), AppError);
    EXPECT_THROW(FieldFormat::storedValue(QMetaType::Int, QStringLiteral("1.5")), AppError);
}
