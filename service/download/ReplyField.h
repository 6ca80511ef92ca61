#pragma once

#include <QList>
#include <QString>

// One value of a reply row: the element it is read from, how it is read and how it enters the
// statements (its bound value), and the column (and parameter name) it goes to.
struct ReplyField
{
    enum Form {
        Text,     // "STRING": apostrophes removed, cut to 250 characters and trimmed at that length
        DateTime, // as Text; an empty text binds NULL
        Integer,  // "integer": a missing value gives 0
        Money2,   // "double", written as "%.2f"
        Money,    // "double", written as received (general form)
        Flag,     // "boolean", written 1 (true) or 0 (false)
        List,     // the raw text of a list (ids): apostrophes removed, never cut, so that no id is
                  // stored truncated; the routine takes its entries apart and cuts each one
    };

    ReplyField(QString elementName, Form valueForm = Text, QString columnName = {})
        : element(std::move(elementName)), form(valueForm), column(std::move(columnName))
    {
    }

    QString element;
    Form form = Text;
    QString column; // empty: the element's name

    QString columnName() const { return column.isEmpty() ? element : column; }
};

using ReplyFields = QList<ReplyField>;

// Flags are stored as 1/0: the windows search them with "=1" (a one-bit column kept any
// non-zero value as 1, so true always read back as 1).
inline constexpr int kFlagTrue = 1;
inline constexpr int kFlagFalse = 0;
