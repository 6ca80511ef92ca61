/*
 * Checks an assembly document, then hands StockMovement one query that describes its whole effect
 * on stock. AuditedDocument::require supplies the master row, the refusals follow, and the booking
 * comes last, inside one DbTransaction that is committed at the end. The composite and its
 * sub-materials go through the same call, so neither side is booked without the other.
 */
#include "db/procedures/AuditCompose.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/AuditedDocument.h"
#include "db/procedures/StockMovement.h"

namespace {

const ProcedureRegistration registration(AuditCompose::name, &AuditCompose::run);

const QString displayName = QStringLiteral("产品组装/拆解单");

} // namespace

void AuditCompose::run(const QSqlDatabase &db, const QString &composeId)
{
    DbTransaction transaction(db);
    const QVariantMap master = AuditedDocument::require(
        db, {QStringLiteral("zu_compose_master"), QStringLiteral("compose_id"), QStringLiteral("compose_state"),
             displayName},
        composeId);
    if (master.value(QStringLiteral("commodity_code")).toString().trimmed().isEmpty())
        throw AppError(QStringLiteral("%1 %2 没有选择商品,不能审核！").arg(displayName, composeId));
    // An empty or null quantity also converts to 0, so this one comparison covers it; a negative
    // quantity passes.
    if (master.value(QStringLiteral("compose_num")).toDouble() == 0)
        throw AppError(QStringLiteral("%1 %2 的组拆数量为空,不能审核！").arg(displayName, composeId));
    const QVariantMap id{{QStringLiteral("id"), composeId}};
    if (!Sql::exists(db, QStringLiteral("select 1 from zu_compose_detail where compose_id=:id"), id))
        throw AppError(QStringLiteral("%1 %2 没有子料明细,不能审核！").arg(displayName, composeId));

    const QString storage = QString::number(storageId);
    // With compose_num 3 and sub_num 2 this gives -6, so six pieces leave; with compose_num -3 it
    // gives 6 and they come back. A null sub_num counts as 0.
    const QString subQuantity = QStringLiteral("(-coalesce(d.sub_num,0)*m.compose_num)");
    // The union takes its column names from the first select, so both selects must keep the order
    // storage, article, quantity, cost money, sales money.
    StockMovement::applyRows(
        db,
        QStringLiteral("select %1 storage_id,m.commodity_code,m.compose_num quantity,"
                       "m.compose_num*coalesce(m.compose_cost,0) cmoney,m.compose_num*coalesce(m.compose_price,0) "
                       "smoney from zu_compose_master m where m.compose_id=:id "
                       "union all select %1,d.sub_commodity_code,%2,%2*coalesce(d.cost_price,0),"
                       "%2*coalesce(d.sales_price,0) from zu_compose_detail d, zu_compose_master m "
                       "where m.compose_id=d.compose_id and d.compose_id=:id")
            .arg(storage, subQuantity),
        id);
    transaction.commit();
}
