/*
 * Runs receipts, returns, settlements and payments through saving and auditing without a window,
 * and checks document states and the supplier's account after each move. Saving a document leaves
 * the account as it is, while auditing books its amounts and moves the vouchers it holds on by one
 * state. The tests cover the full cycle, exact sums over many small amounts, vouchers claimed
 * twice, fee checks, refusals by state, and audits racing in separate processes. Refusals arrive
 * either as the text returned by the audit helper or as a DocumentRefusal exception from the
 * service.
 */
#include "FinanceFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/SupplierReturn.h"

#include <QCoreApplication>
#include <QProcess>

#include <functional>

using namespace FinanceFixture;
using PurchaseFixture::accountValue;

namespace {

const QString supplier = QStringLiteral("000001");
const QString shirt = QStringLiteral("20001001");
const int storage = 1; // seeded by the schema
// Not seeded like storage 1 but added in SetUp. The stock insert there writes the 9 as a literal,
// so the two must be changed together.
const int returnStorage = 9;

} // namespace

// The money cycle of a supplier through the documents' own code: receipts and returns audited,
// settled with fees, paid; the states each document goes through and the supplier's account.
class SettlementTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The derived SetUp keeps running after a fatal failure or skip in the base one unless it
        // checks for it; without a database the inserts below make no sense.
        if (HasFatalFailure() || IsSkipped())
            return;
        using namespace PurchaseFixture;
        addSupplier(db(), supplier, QStringLiteral("甲供应商"));
        addSupplier(db(), QStringLiteral("000002"), QStringLiteral("乙供应商"));
        addStorage(db(), returnStorage, QStringLiteral("退货仓"), -1);
        addGoods(db(), QStringLiteral("20001"), QStringLiteral("衬衫"), supplier);
        addCommodity(db(), shirt, QStringLiteral("20001"), 100, 150);
        addEarnPay(db(), 1, QStringLiteral("运费"));
        addEarnPay(db(), 2, QStringLiteral("包装费"));
        // Gives the return storage five pieces to send back. The cycle test returns two of them
        // and expects three to remain.
        Sql::exec(db(),
                  QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,"
                                 "stock_smoney) values(9,:c,5,500,750)"),
                  {{QStringLiteral("c"), shirt}});
        // The save and audit helpers and the data sets take the connection by name, while plain
        // SQL uses db().
        connection = database().connectionName();
    }

    // Saves and audits a receipt worth quantity x cost, for instance 10 x 100 = 1000.00, and
    // returns its id. The check is an EXPECT because a fatal assertion cannot be used in a
    // function that returns a value; callers that depend on success test HasFailure themselves.
    QString receipt(double quantity, double cost)
    {
        const QString id = saveReceipt(connection, supplier, storage, {{shirt, quantity, cost, 150}});
        EXPECT_EQ(audit(connection, PurchaseReceipt::kind(), id), QString());
        return id;
    }
    // Returns the account figure as text with four decimals, such as 1000.0000, so comparisons are
    // exact and need no tolerance.
    QString figure(const char *column)
    {
        return exact(accountValue(db(), supplier, QString::fromLatin1(column)));
    }

    QString connection;
};

TEST_P(SettlementTest, TheMoneyCycleMovesEveryDocumentOnceAndKeepsTheAccount)
{
    // A supplier without an account row: the first audit creates it.
    ASSERT_TRUE(accountValue(db(), supplier, QStringLiteral("add_money")).isNull());
    // The actions capture these ids by reference, so an id set in one step is visible to the later
    // ones. Until its step has run an id is empty, and the state read for it is 0.
    QString receiptId, returnId, settleId, payId;
    struct Step
    {
        const char *name;
        std::function<void()> action;
        // States after the step: receipt, return, settlement, payment (0: not there yet).
        int receipt, reject, settle, pay;
        // Account after the step: add, del, settle, outlay, pay.
        const char *account[5];
    };
    const Step steps[] = {
        {"receipt 1000.00",
         [&] { receiptId = receipt(10, 100); },
         2,
         0,
         0,
         0,
         {"1000.0000", "0.0000", "0.0000", "0.0000", "0.0000"}},
        {"return 200.00",
         [&] {
             // 2 x 100 = 200.00 goes to del_money; add_money keeps the full 1000.00, as the two
             // are never netted in the account.
             returnId = saveReturn(connection, supplier, returnStorage, {{shirt, 2, 100, 150}});
             EXPECT_EQ(audit(connection, SupplierReturn::kind(), returnId), QString());
         },
         2,
         2,
         0,
         0,
         {"1000.0000", "200.0000", "0.0000", "0.0000", "0.0000"}},
        {"settlement with a 50.00 fee",
         [&] {
             // With no vouchers named, both open ones end up in the settlement: 1000.00 - 200.00 =
             // 800.00. The fee of 50.00 is kept apart and does not reduce settle_money.
             settleId = saveSettlement(connection, supplier, {}, {{1, 50}});
             EXPECT_EQ(exact(Sql::scalar(db(), QStringLiteral("select settle_money from zu_settle_master"))),
                       QStringLiteral("800.0000"));
             EXPECT_EQ(audit(connection, SupplierSettlement::kind(), settleId), QString());
         },
         3,
         3,
         2,
         0,
         {"1000.0000", "200.0000", "800.0000", "50.0000", "0.0000"}},
        {"payment",
         [&] {
             // The supplier receives the settled amount less the fee: 800.00 - 50.00 = 750.00. The
             // audit then moves the settlement to 3 and the vouchers beneath it to 4.
             payId = savePayment(connection, supplier, QStringLiteral("王五"), {settleId});
             EXPECT_EQ(exact(Sql::scalar(db(), QStringLiteral("select receive_money from zu_pay_master"))),
                       QStringLiteral("750.0000"));
             EXPECT_EQ(audit(connection, SupplierPayment::kind(), payId), QString());
         },
         4,
         4,
         3,
         2,
         {"1000.0000", "200.0000", "800.0000", "50.0000", "750.0000"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        // Turns a plain EXPECT failure inside an action into a stop, since the following steps
        // need the ids and states this one should have produced.
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(state(db(), PurchaseReceipt::kind(), receiptId), step.receipt);
        EXPECT_EQ(state(db(), SupplierReturn::kind(), returnId), step.reject);
        EXPECT_EQ(state(db(), SupplierSettlement::kind(), settleId), step.settle);
        EXPECT_EQ(state(db(), SupplierPayment::kind(), payId), step.pay);
        const char *columns[] = {"add_money", "del_money", "settle_money", "outlay_money", "pay_money"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(figure(columns[i]), QString::fromLatin1(step.account[i])) << columns[i];
    }
    // The settlement's panel: its own amounts, the account's aliased, the balance back to 期初.
    SqlDataSet master;
    // The query is prepared first, then given its connection and parameter; open comes last
    // because it runs the query with what has been set by then.
    SupplierSettlement::prepareMaster(master);
    master.setConnectionName(connection);
    master.setParam(QStringLiteral("settle_id"), settleId);
    master.open();
    ASSERT_EQ(master.recordCount(), 1);
    // settle_money and outlay_money belong to the document, while asettle_money and aoutlay_money
    // are the account's figures under other names. The balance works out as 1000 - 200 - 50 - 750
    // = 0.
    const struct
    {
        const char *field;
        const char *value;
    } panel[] = {{"add_money", "1000.0000"},   {"del_money", "200.0000"},  {"asettle_money", "800.0000"},
                 {"aoutlay_money", "50.0000"}, {"apay_money", "750.0000"}, {"settle_money", "800.0000"},
                 {"outlay_money", "50.0000"},  {"spare_money", "0.0000"},  {"begin_money", "0.0000"}};
    for (const auto &p : panel)
        EXPECT_EQ(exact(master.value(QString::fromLatin1(p.field))), QString::fromLatin1(p.value)) << p.field;
    EXPECT_EQ(master.value(QStringLiteral("state_name")).toString(), QStringLiteral("已付款"));
    // The return left its storage.
    EXPECT_EQ(exact(PurchaseFixture::stock(db(), returnStorage, shirt)), QStringLiteral("3.0000"));
}

TEST_P(SettlementTest, AThousandReceiptsOfTenCentsSettleToExactlyOneHundred)
{
    // 0.10 has no exact binary form: adding it up a thousand times in doubles gives about
    // 99.9999999999986. The strict comparisons with 100.0 below would expose such a sum.
    for (int i = 0; i < 1000; ++i)
        receipt(1, 0.10);
    // The helper reports failures without stopping the loop, so they are caught here before the
    // totals are examined.
    ASSERT_FALSE(HasFailure());
    // Each audit added 0.10 to the account: no drift.
    EXPECT_EQ(accountValue(db(), supplier, QStringLiteral("add_money")).toDouble(), 100.0);
    const QString id = saveSettlement(connection, supplier, {}, {});
    const QVariant money = Sql::scalar(db(), QStringLiteral("select settle_money from zu_settle_master"));
    // Checked twice on purpose: the double must be precisely 100.0, and the decimal text must show
    // no remainder either.
    EXPECT_EQ(money.toDouble(), 100.0);
    EXPECT_EQ(exact(money), QStringLiteral("100.0000"));
    ASSERT_EQ(audit(connection, SupplierSettlement::kind(), id), QString());
    EXPECT_EQ(accountValue(db(), supplier, QStringLiteral("settle_money")).toDouble(), 100.0);
    // The audit has to move every one of the receipts, not just book their total.
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("select count(*) from zu_purch_master where purch_state=3")).toInt(),
        1000);
}

TEST_P(SettlementTest, AReceiptHeldByTwoSettlementsIsSettledByTheFirstAuditOnly)
{
    const QString held = receipt(10, 100);
    // Saving does not reserve a voucher: both settlements can be stored with the same receipt, and
    // the conflict is settled at audit time.
    const QString first = saveSettlement(connection, supplier, {held}, {});
    const QString second = saveSettlement(connection, supplier, {held}, {{2, 5}});
    EXPECT_EQ(audit(connection, SupplierSettlement::kind(), first), QString());
    // Taken after the first audit, so it already contains the 1000.00 that must not be booked
    // again.
    const QString before = figure("settle_money");
    EXPECT_EQ(audit(connection, SupplierSettlement::kind(), second),
              QStringLiteral("进货单 %1 不是此供应商的已审核单据或已结算,不能结算！").arg(held));
    // The refused settlement stays saved, in state 1, and could still be changed or cancelled.
    EXPECT_EQ(state(db(), SupplierSettlement::kind(), second), 1);
    EXPECT_EQ(figure("settle_money"), before);
    // The fee of 5.00 belongs to the refused settlement alone, so anything but zero here would
    // mean that part of its audit had been kept.
    EXPECT_EQ(figure("outlay_money"), QStringLiteral("0.0000"));
    // Likewise a settlement paid by two payments.
    const QString pay1 = savePayment(connection, supplier, QStringLiteral("王五"), {first});
    const QString pay2 = savePayment(connection, supplier, QStringLiteral("王五"), {first});
    EXPECT_EQ(audit(connection, SupplierPayment::kind(), pay1), QString());
    EXPECT_EQ(audit(connection, SupplierPayment::kind(), pay2),
              QStringLiteral("结算单 %1 不是此供应商的已审核结算单或已付款,不能付款！").arg(first));
    // The paid settlement carries no fee, so the full 1000.00 is paid, and once only.
    EXPECT_EQ(figure("pay_money"), QStringLiteral("1000.0000"));
    EXPECT_EQ(state(db(), PurchaseReceipt::kind(), held), 4);
}

TEST_P(SettlementTest, ARefusedVoucherAmongOthersLeavesEveryVoucherWhereItWas)
{
    QStringList held;
    // The costs run from 10 to 14, so each receipt has a different amount; the one settled
    // elsewhere, at index 2, is worth 12.00.
    for (int i = 0; i < 5; ++i)
        held.append(receipt(1, 10 + i));
    // Both saved while every receipt is open; the first audited settles the middle one.
    const QString other = saveSettlement(connection, supplier, {held.at(2)}, {});
    const QString id = saveSettlement(connection, supplier, held, {{1, 5}});
    ASSERT_EQ(audit(connection, SupplierSettlement::kind(), other), QString());
    const QString settled = figure("settle_money");
    EXPECT_EQ(audit(connection, SupplierSettlement::kind(), id),
              QStringLiteral("进货单 %1 不是此供应商的已审核单据或已结算,不能结算！").arg(held.at(2)));
    // Receipts 0 and 1 stand before the refused one in the list and 3 and 4 after it. All four
    // must still be in state 2, which shows that no partial move survives the refusal.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(state(db(), PurchaseReceipt::kind(), held.at(i)), i == 2 ? 3 : 2) << i;
    EXPECT_EQ(state(db(), SupplierSettlement::kind(), id), 1);
    EXPECT_EQ(figure("settle_money"), settled);
    // The fee of 5.00 must not reach the account either; the other settlement had none.
    EXPECT_EQ(figure("outlay_money"), QStringLiteral("0.0000"));
}

TEST_P(SettlementTest, FeesAreCheckedByNameAndEmptyFeeRowsDropped)
{
    // The settlements below are saved but never audited, so this one receipt stays open and serves
    // every case.
    receipt(1, 10);
    const struct
    {
        const char *name;
        QList<QPair<int, double>> fees;
        const char *refusal;
        // Compared just for a case that saves; a refused case leaves it empty.
        const char *outlay;
    } cases[] = {
        {"one fee", {{1, 12.5}}, "", "12.5000"},
        {"a fee item twice", {{1, 10}, {1, 5}}, "费用项目【运费】重复,不能保存！", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty when the save succeeds, which is how the table marks a case without a
        // refusal.
        QString refusal;
        try {
            saveSettlement(connection, supplier, {}, c.fees);
        } catch (const DocumentRefusal &r) {
            refusal = r.message();
        }
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        // The descending order puts the newest settlement first, so the amount read is that of the
        // case just saved.
        if (refusal.isEmpty())
            EXPECT_EQ(exact(Sql::scalar(db(), QStringLiteral("select outlay_money from zu_settle_master "
                                                             "order by settle_id desc"))),
                      QString::fromLatin1(c.outlay));
    }
}

// The fee rows as the grid leaves them: an empty row is dropped, an amount without an item refused.
TEST_P(SettlementTest, AFeeAmountWithoutItemIsRefusedAndAnEmptyRowDropped)
{
    SqlDataSet master, vouchers, fees;
    SupplierSettlement::prepareMaster(master);
    SupplierSettlement::prepareVouchers(vouchers);
    SupplierSettlement::prepareFees(fees);
    for (SqlDataSet *set : {&master, &vouchers, &fees}) {
        set->setConnectionName(connection);
        // No stored settlement matches a null id, so the sets open without rows and the rows
        // appended next form a new document.
        set->setParam(QStringLiteral("settle_id"), QString());
        set->open();
    }
    master.append();
    master.setValue(QStringLiteral("supplier_code"), supplier);
    master.post();
    // Posted without any field set, this is the row the save has to drop.
    fees.append(); // empty
    fees.post();
    fees.append();
    fees.setValue(QStringLiteral("outlay_money"), 3);
    fees.post();
    DocumentService service(SupplierSettlement::kind(), db(), QStringLiteral("张三"));
    try {
        service.save(master, QList<SqlDataSet *>{&vouchers, &fees});
        // Reached only if save did not throw; without it a missing refusal would go unnoticed.
        ADD_FAILURE() << "saved";
    } catch (const DocumentRefusal &r) {
        // The amount was entered in the second row appended, yet the message says row 1: the empty
        // row is gone before the rows are numbered.
        EXPECT_EQ(r.message(), QStringLiteral("第1行费用没有项目名称,不能保存！"));
    }
    EXPECT_EQ(PurchaseFixture::count(db(), QStringLiteral("zu_settle_master")), 0);
    // The refusal leaves the sets usable and the amount's row current, so the item can be filled
    // in there and the same sets saved again through the same service.
    fees.setValue(QStringLiteral("outlay_id"), 2);
    fees.post();
    const QString id = service.save(master, QList<SqlDataSet *>{&vouchers, &fees});
    // One stored row confirms that the empty one was not written.
    EXPECT_EQ(PurchaseFixture::count(db(), QStringLiteral("zu_outlay_detail")), 1);
    EXPECT_EQ(exact(Sql::scalar(
                  db(), QStringLiteral("select outlay_money from zu_settle_master where settle_id=:id"),
                  {{QStringLiteral("id"), id}})),
              QStringLiteral("3.0000"));
}

// One row of the state table: the state the document is put into, the action tried on it and the
// refusal expected. An empty refusal means that the action must go through.
struct KindStateCase
{
    const char *name;
    int state;
    enum Action { Save, Audit, Cancel } action;
    const char *refusal;
};

// The mechanism's refusals by state for the settlement and the payment.
TEST_P(SettlementTest, StateTable)
{
    // The kinds are held by address and compared by address below, which works because kind()
    // returns a reference to one lasting object for each document type.
    const struct
    {
        const DocumentKind *kind;
        QList<KindStateCase> cases;
    } kinds[] = {
        {&SupplierSettlement::kind(),
         {{"settle: save audited", 2, KindStateCase::Save, "非新建、存盘状态,不能编辑！"},
          {"settle: audit audited", 2, KindStateCase::Audit, "此【结算单】已审核,不能再审核！"},
          {"settle: audit paid", 3, KindStateCase::Audit, "此【结算单】已付款,不能再审核！"},
          {"settle: audit cancelled", -1, KindStateCase::Audit, "此【结算单】已经取消,不能再审核！"},
          {"settle: cancel audited", 2, KindStateCase::Cancel, "此【结算单】已审核,不能再取消！"},
          {"settle: cancel paid", 3, KindStateCase::Cancel, "此【结算单】已付款,不能再取消！"},
          {"settle: cancel cancelled", -1, KindStateCase::Cancel, "此【结算单】已经取消,不能再取消！"},
          {"settle: save saved", 1, KindStateCase::Save, ""},
          {"settle: cancel saved", 1, KindStateCase::Cancel, ""}}},
        {&SupplierPayment::kind(),
         {{"pay: save audited", 2, KindStateCase::Save, "非新建、存盘状态,不能编辑！"},
          {"pay: audit unsaved", 0, KindStateCase::Audit, "审核前,请先保存！"},
          {"pay: audit audited", 2, KindStateCase::Audit, "此付款已审核付款,不能再审核！"},
          {"pay: audit state 3", 3, KindStateCase::Audit, "此付款已审核付款,不能再审核！"},
          {"pay: audit cancelled", -1, KindStateCase::Audit, "此付款已经取消,不能再审核！"},
          {"pay: cancel audited", 2, KindStateCase::Cancel, "此付款已审核付款,不能再取消！"},
          {"pay: cancel state 3", 3, KindStateCase::Cancel, "此付款已审核付款,不能再取消！"},
          {"pay: cancel cancelled", -1, KindStateCase::Cancel, "此付款已经取消,不能再取消！"},
          {"pay: cancel saved", 1, KindStateCase::Cancel, ""}}},
    };
    for (const auto &k : kinds) {
        for (const KindStateCase &c : k.cases) {
            SCOPED_TRACE(c.name);
            // Every case gets a new receipt and settlement, so a state forced by one case cannot
            // affect the next. For the payment kind, id is then replaced by that of a new payment.
            const QString receiptId = receipt(1, 10);
            QString id = saveSettlement(connection, supplier, {receiptId}, {});
            if (k.kind == &SupplierPayment::kind())
                id = savePayment(connection, supplier, QStringLiteral("王五"), {});
            // The state is written straight into the table, which allows states the normal moves
            // would not produce, such as 3 for a payment. Table and column names cannot be bound
            // as parameters and go in through arg, while the values are bound. State 0 stands for
            // a document not yet saved, so nothing is written for it.
            if (c.state != 0)
                Sql::exec(db(),
                          QStringLiteral("update %1 set %2=:s where %3=:id")
                              .arg(k.kind->masterTable, k.kind->stateColumn, k.kind->keyColumn),
                          {{QStringLiteral("s"), c.state}, {QStringLiteral("id"), id}});
            SqlDataSet master, detail;
            if (k.kind == &SupplierPayment::kind()) {
                SupplierPayment::prepareMaster(master);
                SupplierPayment::prepareDetail(detail);
            } else {
                SupplierSettlement::prepareMaster(master);
                SupplierSettlement::prepareVouchers(detail);
            }
            SqlDataSet fees;
            SupplierSettlement::prepareFees(fees);
            for (SqlDataSet *set : {&master, &detail, &fees}) {
                set->setConnectionName(connection);
                // A payment's own sets are keyed by its key column, but the fee set always asks
                // for settle_id. Both names are tried, and a parameter is set just where the query
                // contains it.
                for (const QString &param : {k.kind->keyColumn, QStringLiteral("settle_id")}) {
                    if (set->sql().contains(QLatin1Char(':') + param))
                        set->setParam(param, c.state == 0 ? QString() : id);
                }
                // Opened after the update, so the master shows the forced state, which shownState
                // later hands to the service.
                set->open();
            }
            DocumentService service(*k.kind, db(), QStringLiteral("张三"));
            QString refusal;
            try {
                switch (c.action) {
                case KindStateCase::Save:
                    // A payment is saved with one detail set, a settlement with its vouchers and
                    // fees in that order.
                    if (k.kind == &SupplierPayment::kind())
                        service.save(master, detail);
                    else
                        service.save(master, QList<SqlDataSet *>{&detail, &fees});
                    break;
                case KindStateCase::Audit:
                    // For state 0 the id is empty as well, the way a window would ask before its
                    // first save.
                    service.audit(c.state == 0 ? QString() : id, service.shownState(master));
                    break;
                case KindStateCase::Cancel:
                    service.cancel(id, service.shownState(master));
                    break;
                }
            } catch (const DocumentRefusal &r) {
                refusal = r.message();
            }
            EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
            // A refusal must leave the state alone and a successful cancel sets -1. The remaining
            // success, saving a document in state 1, keeps it at 1.
            const int expected = !refusal.isEmpty()                  ? c.state
                                 : c.action == KindStateCase::Cancel ? -1
                                                                     : c.state;
            // State 0 was never written to the table, so there is no stored value to compare with.
            if (c.state != 0)
                EXPECT_EQ(state(db(), *k.kind, id), expected);
        }
    }
}

// Two clients audit at once: of two settlements holding one receipt, and of two payments of one
// settlement, exactly one wins and the account counts it once; two settlements holding different
// receipts of one supplier both count.
TEST_P(SettlementTest, ConcurrentAuditsCountEachDocumentOnce)
{
    const DbConfig &config = database().config();
    // Runs one worker process for each id, so every audit has a connection of its own as separate
    // clients would. Returns the workers' trimmed output in the order of the ids.
    auto race = [&](const QString &kind, const QStringList &ids) {
        QList<QProcess *> workers;
        for (const QString &id : ids) {
            auto *worker = new QProcess;
            // start returns without waiting, so all workers are launched before the first is
            // waited for; waiting inside this loop would run them one after another and there
            // would be no race.
            worker->start(
                QCoreApplication::applicationDirPath() + QStringLiteral("/finance_worker"),
                {DbConfig::providerText(config.provider), config.source,
                 config.provider == DbConfig::Provider::Sqlite ? config.sqliteFile() : config.dbname,
                 config.user, kind, id});
            workers.append(worker);
        }
        QStringList outcomes;
        for (QProcess *worker : workers) {
            // Allows a minute for each worker, since one may have to wait for the other's
            // transaction. The output is read before the process object is deleted.
            EXPECT_TRUE(worker->waitForFinished(60000));
            outcomes.append(QString::fromUtf8(worker->readAllStandardOutput()).trimmed());
            delete worker;
        }
        return outcomes;
    };
    // Counts outputs that are exactly "done"; a refusal starts with "failed" and is not counted.
    auto done = [](const QStringList &outcomes) { return outcomes.count(QStringLiteral("done")); };

    const QString held = receipt(10, 100);
    const QString a = saveSettlement(connection, supplier, {held}, {{1, 10}});
    const QString b = saveSettlement(connection, supplier, {held}, {{1, 10}});
    QStringList outcomes = race(QStringLiteral("settle"), {a, b});
    // Either settlement may win, so the number of successes is checked and not which one it was.
    EXPECT_EQ(done(outcomes), 1) << outcomes.join(QLatin1Char('|')).toStdString();
    // The loser must be refused because of the receipt itself, so a database lock error would not
    // pass as the expected outcome.
    EXPECT_TRUE(outcomes.filter(QStringLiteral("failed 进货单 %1").arg(held)).size() == 1)
        << outcomes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(figure("settle_money"), QStringLiteral("1000.0000"));
    // Each settlement carries a fee of 10.00; a total of 20.0000 would mean that the loser's fee
    // had been booked too.
    EXPECT_EQ(figure("outlay_money"), QStringLiteral("10.0000"));

    // The payments need the audited settlement, and which one that is shows only in the stored
    // state: 2 for the winner, still 1 for the other.
    const QString winner = state(db(), SupplierSettlement::kind(), a) == 2 ? a : b;
    const QString p1 = savePayment(connection, supplier, QStringLiteral("王五"), {winner});
    const QString p2 = savePayment(connection, supplier, QStringLiteral("王五"), {winner});
    outcomes = race(QStringLiteral("pay"), {p1, p2});
    EXPECT_EQ(done(outcomes), 1) << outcomes.join(QLatin1Char('|')).toStdString();
    // 1000.00 less the fee of 10.00, paid once.
    EXPECT_EQ(figure("pay_money"), QStringLiteral("990.0000"));

    // These two share no voucher, so neither has a reason to be refused; what they do share is the
    // supplier's account row.
    const QString s1 = saveSettlement(connection, supplier, {receipt(1, 30)}, {});
    const QString s2 = saveSettlement(connection, supplier, {receipt(1, 40)}, {});
    outcomes = race(QStringLiteral("settle"), {s1, s2});
    EXPECT_EQ(done(outcomes), 2) << outcomes.join(QLatin1Char('|')).toStdString();
    // 1000 + 30 + 40 = 1070. If one audit overwrote the other's update of the account, the figure
    // would be 1030 or 1040.
    EXPECT_EQ(figure("settle_money"), QStringLiteral("1070.0000"));
}

// Makes the whole set of tests run against the database backends; without it none of the TEST_P
// bodies above would be executed.
ZU_INSTANTIATE_BACKENDS(SettlementTest);
