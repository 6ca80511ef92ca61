#include "db/procedures/AuditedDocument.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

#include <QSqlRecord>

QVariantMap AuditedDocument::require(const QSqlDatabase &db, const Master &master, const QString &id)
{
    QSqlQuery query = Sql::exec(
        db, QStringLiteral("select * from %1 where %2=:id").arg(master.table, master.keyColumn),
        {{QStringLiteral("id"), id}});
    if (!query.next())
        throw AppError(QStringLiteral("%1 %2 不存在！").arg(master.displayName, id));
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toLower(), Sql::value(query, i));
    query.finish();
    if (row.value(master.stateColumn).toInt() != 2)
        throw AppError(QStringLiteral("%1 %2 不是已审核状态,不能记账！").arg(master.displayName, id));
    return row;
}
