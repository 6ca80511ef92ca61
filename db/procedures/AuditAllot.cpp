/*
 * Books a transfer as two stock movements over the same detail rows, one out and one in, inside a
 * single transaction.
 */
#include "db/procedures/AuditAllot.h"

#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/procedures/AuditedDocument.h"
#include "db/procedures/StockMovement.h"

namespace {

const ProcedureRegistration registration(AuditAllot::name, &AuditAllot::run);

// Only the storage column differs between the two sides. Both read allot_num, so what leaves one
// storage equals what enters the other.
StockMovement::Source side(const QString &storageColumn)
{
    StockMovement::Source source{QStringLiteral("zu_allot_master"), QStringLiteral("zu_allot_detail"),
                                 QStringLiteral("allot_id"), QStringLiteral("allot_num")};
    source.storageColumn = storageColumn;
    return source;
}

} // namespace

void AuditAllot::run(const QSqlDatabase &db, const QString &allotId)
{
    DbTransaction transaction(db);
    AuditedDocument::require(db,
                             {QStringLiteral("zu_allot_master"), QStringLiteral("allot_id"),
                              QStringLiteral("allot_state"), QStringLiteral("调拨单")},
                             allotId);
    StockMovement::apply(db, side(QStringLiteral("output_storage")), allotId, StockMovement::Direction::Out,
                         false);
    // If this half throws, commit() is not reached, so the goods do not leave one storage without
    // arriving in the other.
    StockMovement::apply(db, side(QStringLiteral("input_storage")), allotId, StockMovement::Direction::In,
                         false);
    transaction.commit();
}
