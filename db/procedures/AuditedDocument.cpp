/*
 * Reads a document's master row with all its columns, provided it is in state 2.
 */
#include "db/procedures/AuditedDocument.h"

#include "db/procedures/DocumentStates.h"

QVariantMap AuditedDocument::require(const QSqlDatabase &db, const Master &master, const QString &id)
{
    // arg() fills %1 here; the remaining %2 takes the id in DocumentStates::read.
    return DocumentStates::read(db, {master.table, master.keyColumn, master.stateColumn}, id, 2, {},
                                QStringLiteral("%1 %2 不存在！").arg(master.displayName),
                                QStringLiteral("%1 %2 不是已审核状态,不能记账！").arg(master.displayName));
}
