/*
 * Loads the seller's settings in one query and publishes them as report variables under fixed
 * names.
 */
#include "modules/fulfilment/SellerVariables.h"

#include "db/SqlStatement.h"
#include "framework/report/ReportVariables.h"

#include <QHash>
#include <QList>
#include <QPair>

void SellerVariables::add(const QSqlDatabase &db)
{
    // The ids here and in the query's list belong together: an id added only here would give an
    // empty text.
    static const QList<QPair<QString, int>> rows{
        {QStringLiteral("卖家姓名"), 6},      {QStringLiteral("卖家地址"), 8},
        {QStringLiteral("卖家邮编"), 9},      {QStringLiteral("卖家固定电话"), 10},
        {QStringLiteral("卖家手机号码"), 11},
    };
    QHash<int, QString> values;
    QSqlQuery query = Sql::exec(db,
                                QStringLiteral("select si_id,si_cur from zu_setting "
                                               "where si_id in (6,8,9,10,11)"));
    while (query.next())
        values.insert(Sql::value(query, 0).toInt(), Sql::value(query, 1).toString());
    // Runs over the fixed list, not the query result, so a missing row overwrites the value of an
    // earlier call.
    for (const auto &[name, id] : rows)
        ReportVariables::set(name, values.value(id));
}
