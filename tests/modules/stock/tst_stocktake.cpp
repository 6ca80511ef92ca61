/*
 * Follows a stocktake through the services. A batch is frozen, which copies the stock of each
 * storage into zu_take_stock_item; count sheets are saved and collected into those rows; the
 * differences become a stock adjustment, and its audit changes the live stock. The helpers build
 * datasets the way the windows do and pass them to DocumentService, while StocktakeService handles
 * the batch. The order matters: collecting needs a frozen batch, and differences are taken against
 * the frozen copy, so movements after the freeze survive. The last test repeats two of the steps
 * from competing processes.
 */
#include "PurchaseFixture.h"
#include "StockFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentService.h"
#include "modules/stock/CountSheet.h"
#include "modules/stock/StockAdjustment.h"
#include "modules/stock/StocktakeService.h"

#include <QCoreApplication>
#include <QProcess>

#include <memory>

using namespace PurchaseFixture;
using namespace StockFixture;

namespace {

const QString shirt = QStringLiteral("A");
const QString trousers = QStringLiteral("B");
const QString noBrand = QStringLiteral("N");

// One line of a count sheet; the same commodity may occur in several lines.
struct Count
{
    QString commodity;
    double quantity;
};

} // namespace

// The stocktaking path as its windows run it, without the windows: batches, the freeze, count
// sheets saved through the document mechanism, the collect, the generated adjustment and its
// audit.
class StocktakeTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addStorage(db(), 3, QStringLiteral("分仓"));
        addSupplier(db(), QStringLiteral("000001"), QStringLiteral("甲供应商"));
        addGoods(db(), QStringLiteral("30001"), QStringLiteral("衬衫"), QStringLiteral("000001"));
        addCommodity(db(), shirt, QStringLiteral("30001"), 10, 20, QStringLiteral("690001"));
        addCommodity(db(), trousers, QStringLiteral("30001"), 12, 25);
        // A goods item whose brand does not exist.
        Sql::exec(db(), QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,state) "
                                       "values('30002',1,'无品牌',999,0)"));
        addCommodity(db(), noBrand, QStringLiteral("30002"), 10, 20);
        // Quantity, cost value and sales value. Storage 1 holds shirts at 150 / 10 = 15 cost and
        // 250 / 10 = 25 sales, unlike the commodity's own 10 and 20, so a test can tell which
        // price was used. The four rows are the whole stock, hence the 4 expected after a freeze.
        putStock(db(), 1, shirt, 10, 150, 250);
        putStock(db(), 1, trousers, 5, 60, 125);
        putStock(db(), 1, noBrand, 3, 30, 60);
        putStock(db(), 3, shirt, 2, 20, 40);
        service = std::make_unique<StocktakeService>(db());
    }
    void TearDown() override
    {
        // The service was built on db(), so it is destroyed before the database is taken down.
        service.reset();
        DatabaseTest::TearDown();
    }

    void addBatch(const QString &id, int state = 0)
    {
        // Inserts the batch directly in the wanted state: 0 new, 1 frozen, 2 finished. A test can
        // so start from a finished batch without going through the freeze.
        Sql::exec(db(), QStringLiteral("insert into zu_take_stock(take_id,take_name,take_state) values(:id,'盘点',:s)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("s"), state}});
    }

    // A count sheet saved as the count-sheet window saves it; rows priced by the window's lookup.
    QString saveSheet(const QString &takeId, int storage, const QList<Count> &counts)
    {
        SqlDataSet master;
        SqlDataSet detail;
        CountSheet::prepareMaster(master);
        CountSheet::prepareDetail(detail);
        for (SqlDataSet *set : {&master, &detail}) {
            set->setConnectionName(database().connectionName());
            // An empty id opens both sets without stored rows, ready for a new sheet.
            set->setParam(QStringLiteral("check_id"), QString());
            set->open();
        }
        master.append();
        master.setValue(QStringLiteral("check_state"), 0);
        master.setValue(QStringLiteral("take_id"), takeId);
        master.setValue(QStringLiteral("storage_id"), storage);
        master.post();
        for (const Count &count : counts) {
            const QVariantMap params{{QStringLiteral("take_id"), takeId},
                                     {QStringLiteral("storage_id"), storage},
                                     {QStringLiteral("code"), count.commodity}};
            QSqlQuery found = Sql::exec(db(), CountSheet::lookupAtSnapshot(), params);
            // The snapshot is asked first, so a commodity in the frozen stock is valued at its
            // frozen price. One that the snapshot lacks for this storage falls back to its own
            // prices, and one found by neither query fails the test.
            if (!found.next()) {
                found = Sql::exec(db(), CountSheet::lookupAtOwnPrices(), params);
                EXPECT_TRUE(found.next()) << count.commodity.toStdString();
            }
            const double cost = Sql::value(found, QStringLiteral("cost_price")).toDouble();
            const double sales = Sql::value(found, QStringLiteral("sales_price")).toDouble();
            detail.append();
            detail.setValue(QStringLiteral("commodity_code"), Sql::value(found, QStringLiteral("commodity_code")));
            detail.setValue(QStringLiteral("check_num"), count.quantity);
            // Money is worked out here from the quantity and the looked-up price: 4 shirts at 15
            // give 60 cost.
            detail.setValue(QStringLiteral("check_cmoney"), count.quantity * cost);
            detail.setValue(QStringLiteral("check_smoney"), count.quantity * sales);
            detail.post();
        }
        DocumentService sheets(CountSheet::kind(), db(), QStringLiteral("张三"));
        // Saving gives the sheet its number but leaves the batch untouched; the counts reach it
        // only through collect.
        return sheets.save(master, detail);
    }

    // The difference report's "分仓库生成库存调整单" with every row ticked, then saved and audited.
    QString generateAndAudit(const QString &takeId, int storage, const QSet<QString> &ticked)
    {
        // Read from the collected batch, so the sheets must have been collected before this is
        // called.
        const auto rows = service->adjustmentRows(takeId, storage, ticked);
        SqlDataSet master;
        SqlDataSet detail;
        StockAdjustment::prepareMaster(master);
        StockAdjustment::prepareDetail(detail);
        for (SqlDataSet *set : {&master, &detail}) {
            set->setConnectionName(database().connectionName());
            set->setParam(QStringLiteral("adjust_stock_id"), QString());
            set->open();
        }
        master.append();
        master.setValue(QStringLiteral("storage_id"), storage);
        master.setValue(QStringLiteral("memo"), QStringLiteral("盘点库存调整"));
        // Ties the adjustment to its batch. Without it the audit could not mark the batch's rows
        // as adjusted.
        master.setValue(QStringLiteral("take_id"), takeId);
        master.setValue(QStringLiteral("stock_type"), 1);
        master.post();
        for (const auto &row : rows) {
            detail.append();
            for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
                // A row carries more values than the detail set has columns for, so keys without a
                // matching field are passed over.
                if (detail.hasField(it.key()))
                    detail.setValue(it.key(), it.value());
            }
            detail.post();
        }
        DocumentService adjustments(StockAdjustment::kind(), db(), QStringLiteral("张三"));
        const QString id = adjustments.save(master, detail);
        // The freshly saved document is in state 1, and that is the state the audit is told to
        // expect; live stock changes here, not at the save.
        adjustments.audit(id, 1);
        return id;
    }

    double item(const QString &takeId, int storage, const QString &commodity, const QString &column)
    {
        // The column name is put into the text because SQL parameters can stand only for values;
        // the three keys are bound.
        return Sql::scalar(db(),
                           QStringLiteral("select %1 from zu_take_stock_item where take_id=:t and storage_id=:s "
                                          "and commodity_code=:c")
                               .arg(column),
                           {{QStringLiteral("t"), takeId}, {QStringLiteral("s"), storage}, {QStringLiteral("c"), commodity}})
            .toDouble();
    }

    // Runs the action and returns the message of the AppError it throws. An action that succeeds
    // gives an empty text, so comparing with an expected message also fails when nothing was
    // refused. Exceptions of other types pass through.
    QString failureOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const AppError &error) {
            return error.message();
        }
        return {};
    }

    std::unique_ptr<StocktakeService> service;
};

TEST_P(StocktakeTest, FreezeCopiesEveryStoragesStockOnceAndOnlyFromNew)
{
    addBatch(QStringLiteral("1"));
    service->freeze(QStringLiteral("1"));
    EXPECT_EQ(service->batchState(QStringLiteral("1")), 1);
    // Every stock row gets one item row, whichever storage it belongs to.
    EXPECT_EQ(count(db(), QStringLiteral("zu_take_stock_item")), count(db(), QStringLiteral("zu_stock")));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("1"), 3, shirt, QStringLiteral("stock_num")), 2);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("1"), 1, shirt, QStringLiteral("stock_cmoney")), 150);
    // A fresh snapshot has nothing counted and nothing adjusted yet.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_take_stock_item where check_num<>0 or "
                                               "check_cmoney<>0 or check_smoney<>0 or isadjust<>0"))
                  .toInt(),
              0);
    // A second freeze of the batch is refused and adds no second snapshot.
    EXPECT_EQ(failureOf([&] { service->freeze(QStringLiteral("1")); }), QStringLiteral("此【盘点批次】不是新建状态！"));
    // Still the four rows of the first freeze; a second copy would have made eight.
    EXPECT_EQ(count(db(), QStringLiteral("zu_take_stock_item")), 4);
    // Only a new batch is deleted; finish only from frozen.
    EXPECT_FALSE(service->removeBatch(QStringLiteral("1")));
    service->finish(QStringLiteral("1"));
    EXPECT_EQ(failureOf([&] { service->finish(QStringLiteral("1")); }),
              QStringLiteral("此【盘点批次】不是已冻结状态！"));
    addBatch(QStringLiteral("2"));
    EXPECT_TRUE(service->removeBatch(QStringLiteral("2")));
    // A batch that no longer exists reports -1, which is not one of the stored states.
    EXPECT_EQ(service->batchState(QStringLiteral("2")), -1);
}

TEST_P(StocktakeTest, LatestFrozenBatchIsTheHighestNumber)
{
    // As text "9" would sort above "10", so the numbers must be compared by value. 11 is still new
    // and 100 already finished, which leaves 10 as the highest frozen one.
    addBatch(QStringLiteral("9"), 1);
    addBatch(QStringLiteral("10"), 1);
    addBatch(QStringLiteral("11"), 0);
    addBatch(QStringLiteral("100"), 2);
    EXPECT_EQ(service->latestFrozenBatch(), QStringLiteral("10"));
}

TEST_P(StocktakeTest, DifferencesBecomeOneAdjustmentThatKeepsLaterMovements)
{
    const QString take = QStringLiteral("7");
    addBatch(take);
    service->freeze(take);
    // A receipt audited after the freeze: 3 more shirts in storage 1.
    addReceipt(db(), QStringLiteral("JH00000001"), QStringLiteral("000001"), 1, 2, {{shirt, 3, 15, 25}});
    // Live stock of shirts is now 13 while the snapshot stays at 10, and the later checks depend
    // on that gap.
    runProcedure(db(), QStringLiteral("zu_audit_purch"), QStringLiteral("JH00000001"));

    // Shirts counted in two places (4 + 4 = 8 of 10 on the book), trousers as on the book, the
    // commodity without a brand one more than the book.
    const QString first = saveSheet(take, 1, {{shirt, 4}, {trousers, 5}, {shirt, 4}});
    const QString second = saveSheet(take, 1, {{noBrand, 4}});
    EXPECT_TRUE(first.startsWith(QStringLiteral("PD")));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select check_state from zu_check_master where check_id=:id"),
                          {{QStringLiteral("id"), first}})
                  .toInt(),
              0);

    service->collect(take, {first, second});
    // Collecting the same sheets again must replace the counts, not add to them: shirts stay at 8
    // and do not become 16.
    service->collect(take, {first, second});
    EXPECT_DOUBLE_EQ(item(take, 1, shirt, QStringLiteral("check_num")), 8);
    // 8 shirts at the frozen cost of 15; the commodity's own cost of 10 would give 80.
    EXPECT_DOUBLE_EQ(item(take, 1, shirt, QStringLiteral("check_cmoney")), 120);
    EXPECT_DOUBLE_EQ(item(take, 1, trousers, QStringLiteral("check_num")), 5);
    EXPECT_DOUBLE_EQ(item(take, 1, noBrand, QStringLiteral("check_num")), 4);
    // No sheet was made for storage 3, so its row keeps a count of 0 and is not touched by the
    // counts of storage 1.
    EXPECT_DOUBLE_EQ(item(take, 3, shirt, QStringLiteral("check_num")), 0);

    // Unticked rows stay out; rows without a difference too.
    const auto rows = service->adjustmentRows(take, 1, {shirt, trousers});
    ASSERT_EQ(rows.size(), 1);
    // Counted minus frozen, 8 - 10 = -2. Against the live 13 it would be -5 and would cancel the
    // receipt.
    EXPECT_DOUBLE_EQ(rows[0].values.value(QStringLiteral("stock_num")).toDouble(), -2);
    EXPECT_DOUBLE_EQ(rows[0].values.value(QStringLiteral("cost_price")).toDouble(), 15);
    EXPECT_DOUBLE_EQ(rows[0].values.value(QStringLiteral("sales_price")).toDouble(), 25);
    // The book quantity comes from the snapshot too, not from the live 13.
    EXPECT_DOUBLE_EQ(rows[0].values.value(QStringLiteral("stock")).toDouble(), 10);

    generateAndAudit(take, 1, {shirt, trousers, noBrand});
    // Book 10 + receipt 3 + difference -2.
    EXPECT_DOUBLE_EQ(stock(db(), 1, shirt).toDouble(), 11);
    // Book 3 plus difference 1. The missing brand must not make the commodity drop out of the
    // adjustment.
    EXPECT_DOUBLE_EQ(stock(db(), 1, noBrand).toDouble(), 4);
    EXPECT_DOUBLE_EQ(stock(db(), 1, trousers).toDouble(), 5);
    EXPECT_EQ(offTotals(db()), QStringList());
    // The audit marks the rows it adjusted. Trousers had no difference and so no line in the
    // adjustment, which is why their mark stays 0.
    EXPECT_DOUBLE_EQ(item(take, 1, shirt, QStringLiteral("isadjust")), 1);
    EXPECT_DOUBLE_EQ(item(take, 1, trousers, QStringLiteral("isadjust")), 0);

    // The same differences generated again find nothing unadjusted; an adjustment made from them
    // anyway (a window still showing the old report) fails at its audit, naming the commodity.
    EXPECT_TRUE(service->adjustmentRows(take, 1, {shirt}).isEmpty());
    // Written straight to the tables with the same batch id, which goes round the filter that
    // adjustmentRows has just applied.
    addAdjustment(db(), QStringLiteral("KC90000001"), 1, 1, {{shirt, -2, 15, 25}}, take);
    DocumentService adjustments(StockAdjustment::kind(), db(), QStringLiteral("张三"));
    EXPECT_TRUE(failureOf([&] { adjustments.audit(QStringLiteral("KC90000001"), 1); }).contains(shirt));
    // The refused audit takes back whatever it had begun: stock stays at 11, not 9, and the
    // document stays in state 1.
    EXPECT_DOUBLE_EQ(stock(db(), 1, shirt).toDouble(), 11);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select adjust_stock_state from zu_adjust_stock_master "
                                               "where adjust_stock_id='KC90000001'"))
                  .toInt(),
              1);
}

TEST_P(StocktakeTest, CollectRefusesABatchThatIsNotFrozen)
{
    addBatch(QStringLiteral("1"));
    addBatch(QStringLiteral("2"), 2);
    // frozenRefusal returns the reason as text, with a separate one for new, finished and unknown
    // batches; collect throws the same text for the first two.
    EXPECT_EQ(service->frozenRefusal(QStringLiteral("1")), QStringLiteral("本盘点批次还没有冻结商品库存！"));
    EXPECT_EQ(service->frozenRefusal(QStringLiteral("2")), QStringLiteral("本盘点批次已经完成！"));
    EXPECT_EQ(service->frozenRefusal(QStringLiteral("3")), QStringLiteral("本盘点批次不存在！"));
    // The sheet list is empty, so the refusal comes from the state of the batch and not from a
    // sheet.
    EXPECT_EQ(failureOf([&] { service->collect(QStringLiteral("1"), {}); }),
              QStringLiteral("本盘点批次还没有冻结商品库存！"));
    EXPECT_EQ(failureOf([&] { service->collect(QStringLiteral("2"), {}); }), QStringLiteral("本盘点批次已经完成！"));
}

TEST_P(StocktakeTest, ACollectedSheetIsNotSavedAgain)
{
    addBatch(QStringLiteral("1"));
    service->freeze(QStringLiteral("1"));
    const QString id = saveSheet(QStringLiteral("1"), 1, {{shirt, 1}});
    // Collecting changes the sheet as well as the batch: from here on it no longer counts as
    // editable.
    service->collect(QStringLiteral("1"), {id});
    SqlDataSet master;
    SqlDataSet detail;
    CountSheet::prepareMaster(master);
    CountSheet::prepareDetail(detail);
    for (SqlDataSet *set : {&master, &detail}) {
        set->setConnectionName(database().connectionName());
        // Reopened from the database after the collect, so the refusal does not depend on a window
        // holding old data.
        set->setParam(QStringLiteral("check_id"), id);
        set->open();
    }
    DocumentService sheets(CountSheet::kind(), db(), QStringLiteral("张三"));
    EXPECT_EQ(failureOf([&] { sheets.save(master, detail); }), QStringLiteral("非新建、存盘状态,不能编辑！"));
}

TEST_P(StocktakeTest, TwoClientsFreezeOneBatchOrAuditOneAdjustmentAtOnce)
{
    addBatch(QStringLiteral("5"));
    // Belongs to no batch and adds 2 shirts, so it can be audited whether or not the freeze run
    // has taken place.
    addAdjustment(db(), QStringLiteral("KC00000005"), 1, 1, {{shirt, 2, 15, 25}});
    const DbConfig &config = database().config();
    // Each run has its own target: batch 5 for the freeze, and the adjustment for the audit.
    const struct
    {
        const char *mode;
        const char *id;
    } runs[] = {{"freeze", "5"}, {"audit", "KC00000005"}};
    for (const auto &run : runs) {
        SCOPED_TRACE(run.mode);
        // Separate processes give each client its own connection, as two workstations would have.
        // Both are started before either is waited for, so their work can overlap.
        QList<QProcess *> workers;
        for (int i = 0; i < 2; ++i) {
            auto *worker = new QProcess;
            worker->start(QCoreApplication::applicationDirPath() + QStringLiteral("/stocktake_worker"),
                          {DbConfig::providerText(config.provider), config.source,
                           config.provider == DbConfig::Provider::Sqlite ? config.sqliteFile() : config.dbname,
                           config.user, QString::fromLatin1(run.mode), QString::fromLatin1(run.id)});
            workers.append(worker);
        }
        int done = 0;
        int refused = 0;
        for (QProcess *worker : workers) {
            // Waits up to 60000 ms, one minute, because the loser may be held up by the winner's
            // lock before it gets its answer.
            EXPECT_TRUE(worker->waitForFinished(60000));
            const QString out = QString::fromUtf8(worker->readAllStandardOutput()).trimmed();
            // A worker reports "done" or "refused " with a reason. Other output, such as a lock
            // error or nothing at all, counts as neither and fails the test with the worker's
            // error text.
            if (out == QLatin1String("done"))
                ++done;
            else if (out.startsWith(QLatin1String("refused ")))
                ++refused;
            else
                ADD_FAILURE() << out.toStdString() << worker->readAllStandardError().toStdString();
            delete worker;
        }
        // Exactly one winner: two would mean the step ran twice, none that the clients blocked
        // each other.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(refused, 1);
    }
    // The tables must agree with the reports: one snapshot of 4 rows, and 10 + 2 = 12 shirts where
    // a double audit would give 14.
    EXPECT_EQ(count(db(), QStringLiteral("zu_take_stock_item")), 4);
    EXPECT_DOUBLE_EQ(stock(db(), 1, shirt).toDouble(), 12);
    EXPECT_EQ(offTotals(db()), QStringList());
}

ZU_INSTANTIATE_BACKENDS(StocktakeTest);
