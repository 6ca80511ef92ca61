/*
 * Offers table entries for choice and, in tablesOf, cuts them out of the text of a FROM clause.
 */
#include "design/designer/TFdm_SetTableName.h"

#include <QRegularExpression>

TFdm_SetTableName::TFdm_SetTableName(const QStringList &tables, QWidget *parent)
    : NameChoiceDialog(QStringLiteral("Fdm_SetTableName"), QStringLiteral("选择数据表"), tables, parent)
{
}

QStringList TFdm_SetTableName::tablesOf(const QString &fromText)
{
    QString text = fromText.trimmed();
    static const QRegularExpression from(QStringLiteral("^from\\s+"), QRegularExpression::CaseInsensitiveOption);
    text.remove(from);
    QStringList tables;
    // "FROM orders o,  items  i" yields "orders o" and "items i". Only commas separate entries, so
    // a join stays one entry.
    for (const QString &entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = entry.simplified();
        if (!trimmed.isEmpty())
            tables << trimmed;
    }
    return tables;
}
