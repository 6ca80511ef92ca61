#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QString>
#include <QStringList>

// Reading a designed statement as text: where its code is (outside quoted texts, quoted names and
// comments), whether it is one statement, and its ":name" placeholders.
class ZUDESIGNVCL_EXPORT WQSqlText
{
public:
    // The statement without a closing ";" and the blanks around it. Throws AppError when a
    // second statement follows, or when the text is an "exec" call (which would run a procedure
    // of the program instead of a query).
    static QString singleStatement(const QString &sql);
    // The ":name" placeholders of the code, each once, in order of appearance ("::" casts and
    // colons inside texts or comments are not placeholders).
    static QStringList placeholders(const QString &sql);
    // Every ":name" placeholder replaced by count placeholders ":name_1, :name_2, ..." (the
    // placeholder of a list parameter); count 1 or less leaves the text as it is.
    static QString expandListPlaceholder(const QString &sql, const QString &name, int count);
    // The name of the i-th (1-based) placeholder of an expanded list parameter.
    static QString listPlaceholderName(const QString &name, int i);
    // Whether a text may stand in the statement as a column name, a table name or "table alias".
    static bool isIdentifier(const QString &text);
};
