#include "FinanceFixture.h"
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/Database.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentService.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"
#include "modules/finance/zuSRM70/ufrmSettle.h"
#include "modules/finance/zuSRM70/ufrmVoucherSelected.h"
#include "modules/stock/PurchaseReceipt.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest/QTest>

#include <atomic>
#include <thread>

using namespace FinanceFixture;

namespace {

const QString supplier = QStringLiteral("000001");
const QString shirt = QStringLiteral("20001001");

// Another user at another workstation: audits their own settlement on a connection of their
// own and keeps that transaction open. Each time an audit elsewhere waits for a row this one
// holds (the supplier's account), it reaches for the settlement that audit has already moved,
// so that one of the two must give way; its own deadlock timeout is long, so PostgreSQL ends the
// other. After `deadlocks` such meetings it commits its audit.
class OtherUserAudit
{
public:
    OtherUserAudit(const DbConfig &config, const QString &own, const QString &contested, int deadlocks)
        : m_config(config), m_own(own), m_contested(contested), m_deadlocks(deadlocks)
    {
    }
    ~OtherUserAudit()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void start()
    {
        m_thread = std::thread([this] { run(); });
        QElapsedTimer waited;
        waited.start();
        while (!m_holding && !m_finished && waited.elapsed() < 20000)
            QThread::msleep(10);
    }
    void join() { m_thread.join(); }
    QString outcome() const { return m_outcome; }
    int meetings() const { return m_meetings; }

private:
    void run()
    {
        const QString name = QStringLiteral("other_user");
        try {
            const QSqlDatabase db = Database::open(m_config, name, Database::Mode::ExistingOnly);
            Sql::exec(db, QStringLiteral("set deadlock_timeout='30s'"));
            DbTransaction transaction(db);
            DocumentService service(SupplierSettlement::kind(), db, QStringLiteral("李四"));
            service.audit(m_own, 1);
            m_holding = true;
            for (int i = 0; i < m_deadlocks; ++i) {
                if (!waitForAWaiter(db))
                    throw AppError(QStringLiteral("no audit came to wait for the account"));
                DbSavepoint reach(db);
                Sql::exec(db, QStringLiteral("update zu_settle_master set memo=memo where settle_id=:id"),
                          {{QStringLiteral("id"), m_contested}});
                reach.rollback();
                ++m_meetings;
            }
            transaction.commit();
            m_outcome = QStringLiteral("done");
        } catch (const AppError &error) {
            m_outcome = error.message();
        }
        Database::close(name);
        m_finished = true;
    }
    static bool waitForAWaiter(const QSqlDatabase &db)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            if (Sql::scalar(db, QStringLiteral("select count(*) from pg_locks where not granted")).toInt() > 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    DbConfig m_config;
    QString m_own;
    QString m_contested;
    int m_deadlocks;
    std::thread m_thread;
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_meetings{0};
    QString m_outcome;
};

} // namespace

// Two users audit settlements of the same supplier at the same time: the window's audit either
// goes through whole, run again after the database broke a deadlock, or is reported and leaves
// nothing behind.
class AuditConflictTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase session = Session::database();
        using namespace PurchaseFixture;
        addSupplier(session, supplier, QStringLiteral("甲供应商"));
        addGoods(session, QStringLiteral("20001"), QStringLiteral("纯棉衬衫"), supplier);
        addCommodity(session, shirt, QStringLiteral("20001"), 100, 150);
        addEarnPay(session, 1, QStringLiteral("运费"));
        const QString connection = Session::dbconn();
        user = std::make_unique<MenuUser>(session, QStringLiteral("E01"), QStringLiteral("张三"));
        window = user->open<TfrmSettle>(QStringLiteral("TfrmSettle"), QStringLiteral("供应商结算单"),
                                        {QStringLiteral("m_LBNew"), QStringLiteral("m_LBNewItem"),
                                         QStringLiteral("m_LBSave"), QStringLiteral("m_LBAudit")});
        ASSERT_NE(window, nullptr);
    }

    // The other user's settlement of a receipt of 500, saved; the user's receipt of 1000, open.
    void prepareDocuments()
    {
        const QString connection = Session::dbconn();
        mine = saveReceipt(connection, supplier, 1, {{shirt, 10, 100, 150}});
        ASSERT_EQ(audit(connection, PurchaseReceipt::kind(), mine), QString());
        theirs = saveReceipt(connection, supplier, 1, {{shirt, 5, 100, 150}});
        ASSERT_EQ(audit(connection, PurchaseReceipt::kind(), theirs), QString());
        theirSettlement = saveSettlement(connection, supplier, {theirs}, {{1, 5}});
        ASSERT_FALSE(theirSettlement.isEmpty());
    }
    void TearDown() override
    {
        user.reset();
        Session::close();
        DatabaseTest::TearDown();
    }

    // In the settlement window opened from the menu, the user starts a new settlement, types the
    // supplier, takes in their receipt through the voucher picker and saves; the number saved.
    QString enterSettlement()
    {
        click(*window, "m_LBNew");
        settle();
        QWidget *editor = window->findChild<QWidget *>(QStringLiteral("cxDBButtonEdit1"));
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return {};
        QTest::mouseClick(editor, Qt::LeftButton);
        QTest::keyClicks(editor, supplier);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        const QString receipt = mine;
        whenModal<TfrmVoucherSelected>([receipt](TfrmVoucherSelected *picker) {
            SqlDataSet *candidates = picker->mainQuery();
            for (int row = 0; row < candidates->recordCount(); ++row) {
                candidates->setCurrentRow(row);
                if (candidates->value(QStringLiteral("voucher_id")).toString() == receipt) {
                    candidates->setValue(QStringLiteral("selected"), 1);
                    candidates->post();
                }
            }
            picker->selectedClick();
        });
        click(*window, "m_LBNewItem");
        settle();
        click(*window, "m_LBSave");
        settle();
        return window->FDocID;
    }

    QString figure(const char *column)
    {
        return exact(Sql::scalar(Session::database(),
                                 QStringLiteral("select %1 from zu_supplier_account where supplier_code=:s")
                                     .arg(QString::fromLatin1(column)),
                                 {{QStringLiteral("s"), supplier}}));
    }

    QString mine;
    QString theirs;
    QString theirSettlement;
    std::unique_ptr<MenuUser> user;
    TfrmSettle *window = nullptr;
};

// A deadlock with the other user's audit ends the window's transaction; the audit is run again
// whole and goes through. Deadlocks on every attempt are reported, and nothing of the audit is
// left: the settlement is still saved, its receipt still open, the account as the other user
// left it.
TEST_P(AuditConflictTest, ADeadlockedAuditIsRunAgainOrReportedWhole)
{
    if (isSqlite())
        GTEST_SKIP() << "SQLite writes one transaction at a time: two audits cannot deadlock";
    const struct
    {
        int deadlocks;
        bool audited;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deadlocks);
        prepareDocuments();
        ASSERT_FALSE(HasFatalFailure());
        const QString settled = figure("settle_money");
        const QString fees = figure("outlay_money");
        auto plus = [](const QString &figure, double amount) {
            return QString::number(figure.toDouble() + amount, 'f', 4);
        };
        MessageBoxRecorder boxes;
        const QString settlement = enterSettlement();
        ASSERT_FALSE(settlement.isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
        boxes.clear();

        OtherUserAudit other(database().config(), theirSettlement, settlement, c.deadlocks);
        other.start();
        click(*window, "m_LBAudit");
        settle();
        other.join();
        EXPECT_EQ(other.outcome(), QStringLiteral("done"));
        EXPECT_EQ(other.meetings(), c.deadlocks);
        EXPECT_EQ(state(Session::database(), SupplierSettlement::kind(), theirSettlement), 2);
        EXPECT_EQ(figure("outlay_money"), plus(fees, 5));

        if (c.audited) {
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要审核此【结算单】吗？")});
            EXPECT_EQ(state(Session::database(), SupplierSettlement::kind(), settlement), 2);
            EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), mine), 3);
            EXPECT_EQ(figure("settle_money"), plus(settled, 1500));
            EXPECT_EQ(window->masterQuery()->value(QStringLiteral("settle_state")).toInt(), 2);
        } else {
            ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(boxes.texts().at(1).startsWith(
                QStringLiteral("与其他用户同时修改了相同的数据，已重试 3 次仍未成功，所做的修改没有保存")))
                << boxes.texts().at(1).toStdString();
            EXPECT_EQ(state(Session::database(), SupplierSettlement::kind(), settlement), 1);
            EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), mine), 2);
            EXPECT_EQ(figure("settle_money"), plus(settled, 500));
            EXPECT_EQ(window->masterQuery()->value(QStringLiteral("settle_state")).toInt(), 1);
            // Once the other user is done, the same press goes through.
            boxes.clear();
            click(*window, "m_LBAudit");
            settle();
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要审核此【结算单】吗？")});
            EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), mine), 3);
            EXPECT_EQ(figure("settle_money"), plus(settled, 1500));
        }
    }
}

// On SQLite a database another connection keeps locked past the wait is reported; the audit
// has written nothing, and goes through once the lock is gone.
TEST_P(AuditConflictTest, AnAuditOnABusyDatabaseIsReportedAndLeavesNothing)
{
    if (!isSqlite())
        GTEST_SKIP() << "PostgreSQL locks rows, not the database";
    prepareDocuments();
    ASSERT_FALSE(HasFatalFailure());
    MessageBoxRecorder boxes;
    const QString settlement = enterSettlement();
    ASSERT_FALSE(settlement.isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The wait is shortened from its quarter of a minute; nothing else about the connection changes.
    Sql::exec(Session::database(), QStringLiteral("pragma busy_timeout=200"));
    const QString before = figure("settle_money");
    {
        QSqlDatabase other = database().openAnother(QStringLiteral("other_user"));
        Sql::exec(other, QStringLiteral("begin immediate"));
        boxes.clear();
        click(*window, "m_LBAudit");
        settle();
        ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(boxes.texts().at(1).startsWith(
            QStringLiteral("数据库正被其他用户占用，所做的修改没有保存，请稍后再试。")))
            << boxes.texts().at(1).toStdString();
        Sql::exec(other, QStringLiteral("rollback"));
    }
    Database::close(QStringLiteral("other_user"));
    EXPECT_EQ(state(Session::database(), SupplierSettlement::kind(), settlement), 1);
    EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), mine), 2);
    EXPECT_EQ(figure("settle_money"), before);
    EXPECT_EQ(window->masterQuery()->value(QStringLiteral("settle_state")).toInt(), 1);

    boxes.clear();
    click(*window, "m_LBAudit");
    settle();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要审核此【结算单】吗？")});
    EXPECT_EQ(state(Session::database(), SupplierSettlement::kind(), settlement), 2);
    EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), mine), 3);
}

ZU_INSTANTIATE_BACKENDS(AuditConflictTest);
