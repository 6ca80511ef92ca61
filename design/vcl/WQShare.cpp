/*
 * Builds the column names that stand in a condition and offers a replace-once helper. columnOf
 * checks both parts before joining them: "orders o" with "id" gives "o.id", while a table name
 * containing a dot is refused.
 */
#include "design/vcl/WQShare.h"

#include "common/AppError.h"
#include "design/vcl/WQSqlText.h"

QString WQShare::GetTableName(const QString &FindTable)
{
    const QString trimmed = FindTable.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.mid(blank + 1).trimmed();
}

QString WQShare::Repcopy(const QString &New, const QString &Old, const QString &Source)
{
    // indexOf finds an empty Old at position 0, so without this test New would be put in front of
    // Source.
    if (Old.isEmpty())
        return Source;
    const qsizetype at = Source.indexOf(Old);
    if (at < 0)
        return Source;
    QString result = Source;
    result.replace(at, Old.size(), New);
    return result;
}

QString WQShare::columnOf(const QString &FindTable, const QString &FindField)
{
    const QString table = GetTableName(FindTable);
    const QString field = FindField.trimmed();
    if (!WQSqlText::isIdentifier(table) || !WQSqlText::isIdentifier(field))
        throw AppError(QStringLiteral("查询条件的数据表或字段名无效：%1.%2").arg(table, field));
    return table + QLatin1Char('.') + field;
}
