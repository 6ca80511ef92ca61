#pragma once

#include "framework/zubase_global.h"

#include <QString>
#include <QVariant>

// A field's value on screen and back: how a value reads in a display format, and what a field
// of a type stores for what is typed or set into it. Number formats are one picture with literal
// text around it ("0", "0.##", "#,##0.00", "¥0.00"; only the part before a ';' counts); date
// formats are date/time patterns ("yyyy-MM-dd", "HH:mm") applied to dates, timestamps and their
// text.
class ZUBASE_EXPORT FieldFormat
{
public:
    // Null reads as empty text; an empty format shows the value as it is (doubles to 15 digits);
    // a value the format does not fit is shown as its plain text.
    static QString formatValue(const QVariant &value, const QString &format);
    static QString formatNumber(double number, const QString &pattern);
    // Date/time letters and no number picture.
    static bool isDateFormat(const QString &format);

    // Text typed into a number field becomes the number (blank: null; not a number: AppError),
    // flags become 0/1 in integer fields, numbers double in floating fields, "true"/"1" true in
    // flag fields. Timestamps and dates become text as read from the database ("yyyy-MM-dd
    // HH:mm:ss", "yyyy-MM-dd"); a text field takes any other value as its text.
    static QVariant storedValue(int typeId, const QVariant &value);

    static bool isNumericType(int typeId);
    static bool isIntegerType(int typeId);
};
