/*
 * Moves the default mark to one logistics company: check that it exists, clear the old mark, set
 * the new one, commit.
 */
#include "modules/masterdata/zuDDM70/LogisticsStore.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

void LogisticsStore::setDefault(const QSqlDatabase &db, const QString &logisticsCode)
{
    DbTransaction transaction(db);
    // Checked before the updates, because an unknown code would clear the old default and then
    // mark no row.
    if (!Sql::exists(db, QStringLiteral("select 1 from tb_logistics where logistics_code=:code"),
                     {{QStringLiteral("code"), logisticsCode}}))
        throw AppError(QStringLiteral("此物流公司不存在！"));
    // Null needs its own test, since isdefault<>0 is not true for null. Rows already at 0 are left
    // untouched.
    Sql::exec(db, QStringLiteral("update tb_logistics set isdefault=0 where isdefault<>0 or isdefault is null"));
    Sql::exec(db, QStringLiteral("update tb_logistics set isdefault=1,logistics_state=0 where logistics_code=:code"),
              {{QStringLiteral("code"), logisticsCode}});
    transaction.commit();
}
