/*
 * Checks with two database clients that MirrorTable::upsertAll takes its row locks in key order.
 * The main thread locks the lowest key, a second thread writes the page through its own
 * connection, and the main thread then tries to lock the remaining rows. If it gets them, the page
 * held none while it waited. The rows must exist beforehand and the lock must be taken before the
 * thread starts, or there is nothing to wait for.
 */
#include "../modules/fulfilment/RowHolder.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "service/download/MirrorTable.h"

#include <QThread>

#include <atomic>
#include <memory>

namespace {

class MirrorTableTest : public DatabaseTest
{
protected:
    static MirrorTable::Description orders()
    {
        return {QStringLiteral("tb_order"),
                {QStringLiteral("oid")},
                {QStringLiteral("oid"), QStringLiteral("tid"), QStringLiteral("status")},
                {QStringLiteral("status")},
                {}};
    }
    static QVariantMap line(const QString &oid, const QString &status)
    {
        return {{QStringLiteral("oid"), oid}, {QStringLiteral("tid"), QStringLiteral("T7")},
                {QStringLiteral("status"), status}};
    }
};

// A page names its lines in the platform's order; a picking save takes the same lines in key
// order. Written in key order, the page waits for the first line another client holds before it
// holds any later one, so the two wait for each other instead of deadlocking.
TEST_P(MirrorTableTest, APageWaitsForTheFirstHeldLineBeforeItHoldsAnyLaterOne)
{
    if (isSqlite())
        GTEST_SKIP() << "a SQLite writer holds the whole database, not rows";
    // O71 is the lowest key but third on the page, so a page written in its own order would
    // already hold O76 and O73 when it meets the lock.
    const QStringList oids{QStringLiteral("O76"), QStringLiteral("O73"), QStringLiteral("O71"),
                           QStringLiteral("O75"), QStringLiteral("O72"), QStringLiteral("O74")};
    {
        MirrorTable table(db(), orders());
        for (const QString &oid : oids)
            table.upsert(line(oid, QStringLiteral("WAIT_SELLER_SEND_GOODS")));
    }
    RowHolder picking(database(), QStringLiteral("picking"));
    ASSERT_TRUE(picking.take(QStringLiteral("tb_order"), QStringLiteral("oid"), {QStringLiteral("O71")}));

    std::atomic<bool> written{false};
    auto mirror = [&] {
        // A QSqlDatabase may be used only in the thread that created it, so the thread opens its
        // own. The inner scopes end the table and the handle before removeDatabase, which needs
        // the connection to be unused.
        const QString connection = QStringLiteral("mirror");
        {
            QSqlDatabase own = database().openAnother(connection);
            {
                MirrorTable table(own, orders());
                QList<QVariantMap> page;
                for (const QString &oid : oids)
                    page.append(line(oid, QStringLiteral("WAIT_BUYER_CONFIRM_GOODS")));
                written = table.upsertAll(page) == oids.size();
            }
            own.close();
        }
        QSqlDatabase::removeDatabase(connection);
    };
    std::unique_ptr<QThread> other(QThread::create(mirror));
    other->start();
    const bool waited = picking.waitedFor();
    // Takes all lines but O71: the last three and the first two.
    const bool othersFree = picking.take(QStringLiteral("tb_order"), QStringLiteral("oid"), oids.mid(3) + oids.mid(0, 2));
    // Must come before wait(), because the other thread cannot finish while O71 is held.
    picking.release();
    other->wait();

    EXPECT_TRUE(waited);
    EXPECT_TRUE(othersFree) << "the page held a later line while it waited for O71";
    EXPECT_TRUE(written);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from tb_order where status='WAIT_BUYER_CONFIRM_GOODS'"))
                  .toInt(),
              oids.size());
}

} // namespace

ZU_INSTANTIATE_BACKENDS(MirrorTableTest);
