#include "db/procedures/DocumentStates.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>
#include <QSqlRecord>

QVariantMap DocumentStates::read(const QSqlDatabase &db, const Table &table, const QString &id, int state,
                                 const QStringList &columns, const QString &missing,
                                 const QString &wrongState)
{
    const QString selected = columns.isEmpty() ? QStringLiteral("*") : columns.join(QLatin1Char(','));
    QSqlQuery query = Sql::exec(db,
                                QStringLiteral("select %1 as zu_state,%2 from %3 where %4=:id")
                                    .arg(table.stateColumn, selected, table.table, table.keyColumn),
                                {{QStringLiteral("id"), id}});
    if (!query.next())
        throw AppError(missing.arg(id));
    if (Sql::value(query, 0).toInt() != state)
        throw AppError(wrongState.arg(id));
    QVariantMap values;
    const QSqlRecord record = query.record();
    for (int i = 1; i < record.count(); ++i)
        values.insert(columns.isEmpty() ? record.fieldName(i).toLower() : columns.at(i - 1),
                      Sql::value(query, i));
    query.finish();
    return values;
}

void DocumentStates::moveAll(const QSqlDatabase &db, const Table &table, int from, int to,
                             const QString &members, const QVariantMap &params, const QString &extraCondition,
                             const QString &refusal)
{
    const int expected =
        Sql::scalar(db, QStringLiteral("select count(*) from (%1) m").arg(members), params).toInt();
    if (expected == 0)
        return;
    QVariantMap values = params;
    values.insert(QStringLiteral("state_from"), from);
    values.insert(QStringLiteral("state_to"), to);
    DbSavepoint savepoint(db);
    const int moved =
        Sql::exec(db,
                  QStringLiteral("update %1 set %2=:state_to where %2=:state_from%3 "
                                 "and %4 in (select member_id from (%5) m)")
                      .arg(table.table, table.stateColumn, extraCondition, table.keyColumn, members),
                  values)
            .numRowsAffected();
    if (moved == expected) {
        savepoint.release();
        return;
    }
    // Undo the part that moved, then name a document that is not (or no longer) where it must be:
    // read now, the state another client committed meanwhile is what this statement sees.
    savepoint.rollback();
    const QVariant culprit =
        Sql::scalar(db,
                    QStringLiteral("select m.member_id from (%1) m where not exists (select 1 from %2 "
                                   "where %2.%3=m.member_id and %2.%4=:state_from%5) order by m.member_id")
                        .arg(members, table.table, table.keyColumn, table.stateColumn, extraCondition),
                    values);
    throw AppError(refusal.arg(culprit.isNull() ? QString() : culprit.toString()));
}
