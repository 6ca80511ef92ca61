/*
 * Looks up one enabled card and its points for a redemption; a null vip_state counts as enabled.
 * Without a matching row the default card comes back, with found false.
 */
#include "modules/members/VipSwapCard.h"

#include "db/SqlStatement.h"

#include <QSqlQuery>

VipSwapCard VipSwapCard::find(const QSqlDatabase &db, const QString &vipCode)
{
    VipSwapCard card;
    QSqlQuery query = Sql::exec(
        db,
        QStringLiteral("select zu_vipcard.vip_name,zu_vipcard.type_id,zu_vipvalues.integral,"
                       "zu_vipvalues.swap_integral from zu_vipcard "
                       "left join zu_vipvalues on zu_vipvalues.vip_code=zu_vipcard.vip_code "
                       "where coalesce(zu_vipcard.vip_state,0)=0 and zu_vipcard.vip_code=:code"),
        {{QStringLiteral("code"), vipCode}});
    if (!query.next())
        return card;
    card.found = true;
    card.vipName = Sql::value(query, 0).toString();
    card.typeId = Sql::value(query, 1);
    // Null totals read as 0; 500 earned and 120 redeemed leave 380.
    card.remaining = Sql::value(query, 2).toDouble() - Sql::value(query, 3).toDouble();
    return card;
}
