/*
 * Runs bulk updates on zu_picking_master, reusing one statement object for the whole list.
 * Auditing commits document by document, so a failure keeps the earlier ones; printing marks and
 * waybills commit once, after their loop.
 */
#include "modules/fulfilment/PickingBatchWrites.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"

PickingBatchWrites::AuditRun PickingBatchWrites::auditAll(const QSqlDatabase &db, const QStringList &ids,
                                                          const QString &employee)
{
    AuditRun run;
    SqlStatement setState(db,
                          QStringLiteral("update zu_picking_master set picking_state=2,audit_ren=:ren,"
                                         "audit_time={{NOW}} where picking_id=:id and picking_state=1"));
    for (const QString &id : ids) {
        try {
            DbTransaction transaction(db);
            // The row count decides whether this run took the document: 0 means that its state was
            // not 1 or that the id is unknown, and its stock must not leave then.
            if (setState.exec({{QStringLiteral("ren"), employee}, {QStringLiteral("id"), id}})
                    .numRowsAffected()
                != 1) {
                transaction.rollback();
                run.skipped.append(id);
                continue;
            }
            // Called after the state change and before the commit, so that the new state and the
            // procedure's work are stored together.
            ProcedureRegistry::instance().call(QStringLiteral("zu_audit_picking"), db, id);
            transaction.commit();
            run.audited.append(id);
        } catch (const AppError &e) {
            // With ids A, B, C and a failure on B, audited holds A, failedId is B, and C appears
            // in no list.
            run.failedId = id;
            run.error = e.message();
            break;
        } catch (const std::exception &e) {
            run.failedId = id;
            run.error = QString::fromUtf8(e.what());
            break;
        }
    }
    return run;
}

void PickingBatchWrites::markPrinted(const QSqlDatabase &db, const QStringList &ids)
{
    DbTransaction transaction(db);
    SqlStatement mark(db, QStringLiteral("update zu_picking_master set isprint=1 where picking_id=:id"));
    for (const QString &id : ids)
        mark.exec({{QStringLiteral("id"), id}});
    transaction.commit();
}

void PickingBatchWrites::writeWaybills(const QSqlDatabase &db, const QList<Waybill> &rows)
{
    DbTransaction transaction(db);
    SqlStatement write(db,
                       QStringLiteral("update zu_picking_master set post=:post,post_no=:post_no "
                                      "where picking_id=:id"));
    for (const Waybill &row : rows) {
        // Only blank ids are passed over; a row with an id but an empty post or postNo still
        // overwrites the stored values.
        if (row.pickingId.trimmed().isEmpty())
            continue;
        write.exec({{QStringLiteral("post"), row.post},
                    {QStringLiteral("post_no"), row.postNo},
                    {QStringLiteral("id"), row.pickingId}});
    }
    transaction.commit();
}
