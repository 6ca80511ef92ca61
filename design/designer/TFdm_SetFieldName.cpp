/*
 * Offers a list of field names for choice and, in fieldsOf, reads such a list from the database
 * record of a table.
 */
#include "design/designer/TFdm_SetFieldName.h"

#include "design/vcl/WQSqlText.h"

#include <QSqlDatabase>
#include <QSqlRecord>

TFdm_SetFieldName::TFdm_SetFieldName(const QStringList &fields, QWidget *parent)
    : NameChoiceDialog(QStringLiteral("Fdm_SetFieldName"), QStringLiteral("选字段"), fields, parent)
{
}

QStringList TFdm_SetFieldName::fieldsOf(const QSqlDatabase &db, const QString &findTable)
{
    // The alias is cut off: "  orders   o" becomes "orders o", then "orders". A non-identifier
    // never reaches the database.
    const QString table = findTable.simplified().section(QLatin1Char(' '), 0, 0);
    if (!WQSqlText::isIdentifier(table))
        return {};
    const QSqlRecord record = db.record(table);
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    return fields;
}
