/*
 * Counts the items that lead to the systems window; check() has to run after a change, with a
 * count taken before it.
 */
#include "modules/admin/NavReach.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

namespace {
// A null state counts as 0, and the class name is matched without regard to case.
const QString countSql =
    QStringLiteral("select count(*) from zu_menu m join zu_command c on c.command_id = m.command_id"
                   " join zu_nav n on n.nav_id = m.nav_id"
                   " where lower(c.from_class) = lower(:from_class) and coalesce(c.state, 0) = 0"
                   " and coalesce(n.state, 0) = 0");
}

int NavReach::itemsOpeningNav(const QSqlDatabase &db)
{
    return Sql::scalar(db, countSql, {{QStringLiteral("from_class"), navClass}}).toInt();
}

void NavReach::check(const QSqlDatabase &db, int itemsBefore)
{
    if (itemsBefore > 0 && itemsOpeningNav(db) == 0)
        throw AppError(refusal);
}
