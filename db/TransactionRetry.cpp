/*
 * Repeats a unit of work after a passing conflict and rewords the error once it gives up; other
 * exceptions leave at once. The work may run several times, so changes it makes outside the
 * database must bear repeating.
 */
#include "db/TransactionRetry.h"

#include "db/DatabaseError.h"
#include "db/DbTransaction.h"

#include <QRandomGenerator>
#include <QThread>

void TransactionRetry::run(const QSqlDatabase &db, const std::function<void()> &work)
{
    // Read before work() opens a transaction of its own.
    const bool outermost = !DbTransaction::isActive(db);
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const DatabaseError &error) {
            if (!outermost)
                throw;
            if (error.isBusy()) {
                throw DatabaseError(QStringLiteral("数据库正被其他用户占用，所做的修改没有保存，请稍后再试。\n%1")
                                        .arg(error.message()),
                                    error.code(), error.isPostgres());
            }
            if (!error.isTransientConflict())
                throw;
            // The pause is 10 to 59 ms after the first failure and 20 to 118 ms after the second;
            // the third ends here.
            if (attempt >= attempts) {
                throw DatabaseError(QStringLiteral("与其他用户同时修改了相同的数据，已重试 %1 次仍未成功，"
                                                   "所做的修改没有保存，请稍后再试。\n%2")
                                        .arg(attempts)
                                        .arg(error.message()),
                                    error.code(), error.isPostgres());
            }
            // The other side goes on meanwhile; a random pause keeps two retries from meeting again.
            QThread::msleep(QRandomGenerator::global()->bounded(10, 60) * attempt);
        }
    }
}
