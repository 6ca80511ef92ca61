#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QString>

// Small text routines the condition controls and the composer share.
class ZUDESIGNVCL_EXPORT WQShare
{
public:
    // The name a FROM entry is addressed by: the text after the first blank of the trimmed entry
    // (its alias), trimmed, or the whole trimmed entry when it has none.
    static QString GetTableName(const QString &FindTable);
    // Source with the first occurrence of Old replaced by New; unchanged when Old does not occur.
    static QString Repcopy(const QString &New, const QString &Old, const QString &Source);
    // "T.field" of a column-bound control, T as GetTableName says. Throws AppError when the table
    // or the field is not a plain name: the design's names stand in the statement as they are,
    // so only names may stand there.
    static QString columnOf(const QString &FindTable, const QString &FindField);
};
