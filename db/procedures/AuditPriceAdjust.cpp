/*
 * Writes the new prices of an adjustment document into the article table, with one routine serving
 * four kinds of document. Each Description constant names the tables and columns, procedureOf
 * binds it to a callable, and the registrations enter that under the procedure's name. A call then
 * runs AuditPriceAdjust::run, which checks the document, refuses a bad price and updates the
 * target table in one transaction.
 */
#include "db/procedures/AuditPriceAdjust.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/AuditedDocument.h"

#include <QSqlQuery>

namespace {

const AuditPriceAdjust::Description commodityCost{
    QStringLiteral("zu_audit_adjust_cprice"), QStringLiteral("adjust_cprice"), QStringLiteral("进价调整单"),
    QStringLiteral("commodity_code"), QStringLiteral("newcost_price"), QStringLiteral("zu_commodity"),
    QStringLiteral("cost_price")};
const AuditPriceAdjust::Description commoditySales{
    QStringLiteral("zu_audit_adjust_sprice"), QStringLiteral("adjust_sprice"), QStringLiteral("售价调整单"),
    QStringLiteral("commodity_code"), QStringLiteral("newsales_price"), QStringLiteral("zu_commodity"),
    QStringLiteral("sales_price")};
// The words without c or s before "price" belong to the main goods: this one and the next write
// zu_goods by goods_code, while the two above write zu_commodity by commodity_code.
const AuditPriceAdjust::Description goodsSales{
    QStringLiteral("zu_audit_adjust_price"), QStringLiteral("adjust_price"), QStringLiteral("主商品售价调整单"),
    QStringLiteral("goods_code"), QStringLiteral("newsales_price"), QStringLiteral("zu_goods"),
    QStringLiteral("price")};
const AuditPriceAdjust::Description goodsCost{
    QStringLiteral("zu_audit_adjust_cost"), QStringLiteral("adjust_cost"), QStringLiteral("主商品进价调整单"),
    QStringLiteral("goods_code"), QStringLiteral("newcost_price"), QStringLiteral("zu_goods"),
    QStringLiteral("cost")};

ProcedureRegistry::Procedure procedureOf(const AuditPriceAdjust::Description &description)
{
    // The lambda keeps a reference, so the description must outlive the registration. The
    // constants above do, having static storage; a temporary would leave it dangling.
    return [&description](const QSqlDatabase &db, const QString &id) { AuditPriceAdjust::run(description, db, id); };
}

// The registrations must stay below the descriptions: objects in one source file are initialized
// from top to bottom, and these read the procedure names at once.
const ProcedureRegistration commodityCostRegistration(commodityCost.procedure, procedureOf(commodityCost));
const ProcedureRegistration commoditySalesRegistration(commoditySales.procedure, procedureOf(commoditySales));
const ProcedureRegistration goodsSalesRegistration(goodsSales.procedure, procedureOf(goodsSales));
const ProcedureRegistration goodsCostRegistration(goodsCost.procedure, procedureOf(goodsCost));

} // namespace

void AuditPriceAdjust::run(const Description &d, const QSqlDatabase &db, const QString &id)
{
    DbTransaction transaction(db);
    // Table and column names cannot be bound as parameters, so they are put into the SQL text from
    // the description; only the document id is bound. The word adjust_cprice gives
    // zu_adjust_cprice_master, zu_adjust_cprice_detail and adjust_cprice_id.
    const QString master = QStringLiteral("zu_%1_master").arg(d.word);
    const QString detail = QStringLiteral("zu_%1_detail").arg(d.word);
    const QString key = d.word + QStringLiteral("_id");
    AuditedDocument::require(db, {master, key, d.word + QStringLiteral("_state"), d.displayName}, id);
    const QVariantMap params{{QStringLiteral("id"), id}};

    QSqlQuery &bad = Sql::run(db,
                              QStringLiteral("select seq,%1 from %2 where %3=:id and (%4 is null or %4<=0) "
                                             "order by seq")
                                  .arg(d.codeColumn, detail, key, d.newColumn),
                              params);
    if (bad.next()) {
        const QString message = QStringLiteral("【%1】第 %2 行(%3)的新价格为空或不大于0,不能审核！")
                                    .arg(d.displayName, Sql::value(bad, 0).toString(),
                                         Sql::value(bad, 1).toString());
        bad.finish();
        throw AppError(message);
    }
    bad.finish();

    // For an article on row 1 at 10 and row 4 at 12, the descending order with limit 1 picks 12.
    // The outer where clause is essential: without it, articles that are not on the document would
    // get null from the empty subquery and lose their price.
    Sql::run(db,
              QStringLiteral("update %1 set %2=(select d.%3 from %4 d where d.%5=:id and d.%6=%1.%6 "
                             "order by d.seq desc limit 1) where %6 in (select %6 from %4 where %5=:id)")
                  .arg(d.target, d.targetColumn, d.newColumn, detail, key, d.codeColumn),
              params);
    transaction.commit();
}
