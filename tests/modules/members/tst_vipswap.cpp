/*
 * Checks the saving and auditing of point redemptions without any window, using the datasets and
 * the document service directly. SwapWindow bundles a master set, a detail set and a service on
 * one connection, so a test can have two of them side by side. A document is opened blank, given a
 * header and gifts, saved under a new number and then audited, and only the audit moves the card's
 * points and the stock. The later tests let two documents compete for the same points, first over
 * two connections and then in two processes.
 */
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/members/VipSwapCard.h"
#include "modules/members/VipSwapDocument.h"

#include <QCoreApplication>
#include <QProcess>

#include <memory>

using namespace PurchaseFixture;

namespace {

// The SQL in SetUp spells out the same card and gift codes, so a change here has to be made there
// too.
const QString card = QStringLiteral("0000000001");
const QString gift = QStringLiteral("30001001");

// One redemption window's datasets and service on its own connection.
struct SwapWindow
{
    // The order matters: the datasets are prepared, then bound to the connection, and only then
    // opened. The empty number matches no stored document, which gives a blank one.
    SwapWindow(const QSqlDatabase &db, const QString &connection)
        : service(VipSwapDocument::kind(), db, QStringLiteral("收银员"))
    {
        VipSwapDocument::prepareMaster(master);
        VipSwapDocument::prepareDetail(detail);
        master.setConnectionName(connection);
        detail.setConnectionName(connection);
        open({});
    }
    void open(const QString &id)
    {
        // Each set is closed before its parameter changes, so that the following open runs the
        // query for the new number.
        for (SqlDataSet *set : {&master, &detail}) {
            set->close();
            set->setParam(QStringLiteral("vipswap_id"), id);
            set->open();
        }
    }
    // The header as the window fills it when the card is typed, then the points typed.
    void header(const QSqlDatabase &db, const QString &vipCode, double points)
    {
        // The card is looked up anew for each header, so the remaining points are those in the
        // database at that moment, and the typed points are cut to them: 80 typed with 70 left is
        // stored as 70.
        const VipSwapCard found = VipSwapCard::find(db, vipCode);
        master.setValue(QStringLiteral("vip_code"), vipCode);
        master.setValue(QStringLiteral("vip_integral"), found.remaining);
        master.setValue(QStringLiteral("vipswap_integral"), VipSwapCard::boundedPoints(points, found.remaining));
        master.post();
    }
    void addGift(double quantity)
    {
        // Gift rows are appended, while header() writes to the master straight after open(). The
        // prices match those SetUp gives the commodity, 8 and 20.
        detail.append();
        detail.setValue(QStringLiteral("commodity_code"), gift);
        detail.setValue(QStringLiteral("vipswap_num"), quantity);
        detail.setValue(QStringLiteral("cost_price"), 8);
        detail.setValue(QStringLiteral("sales_price"), 20);
        detail.post();
    }
    // Reopens the document under the number the service returned, so later reads come from the
    // stored rows and not from what was typed.
    QString save()
    {
        const QString id = service.save(master, detail);
        open(id);
        return id;
    }

    SqlDataSet master;
    SqlDataSet detail;
    DocumentService service;
};

} // namespace

// The redemption through the document mechanism, on the datasets and statements its window uses.
class VipSwapTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addGoods(db(), QStringLiteral("30001"), QStringLiteral("保温杯"));
        addCommodity(db(), gift, QStringLiteral("30001"), 8, 20);
        // Ten units at cost 8 and price 20 give the money columns 80 and 200. The update below
        // puts the same stock and cost into the commodity's own totals, because an audit is
        // expected to lower both places.
        Sql::exec(db(), QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,"
                                       "stock_smoney) values(1,'30001001',10,80,200)"));
        Sql::exec(db(), QStringLiteral("update zu_commodity set stock=10,stock_money=80 "
                                       "where commodity_code='30001001'"));
        // The second card has state 1 and 500 unspent points, so a lookup that ignored the state
        // would be noticed.
        Sql::exec(db(), QStringLiteral("insert into zu_vipcard(vip_code,type_id,vip_name,vip_state) "
                                       "values('0000000001',1,'张三',0),('0000000009',1,'停用',1)"));
        Sql::exec(db(), QStringLiteral("insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,"
                                       "dis_money) values('0000000001',100,30,0,0),('0000000009',500,0,0,0)"));
        // Created last, since its constructor already opens the datasets on the test connection.
        window = std::make_unique<SwapWindow>(db(), database().connectionName());
    }
    void TearDown() override
    {
        window.reset();
        DatabaseTest::TearDown();
    }
    // Read from the table on each call, so it shows what an audit really stored. It starts at 30.
    double swapped()
    {
        return Sql::scalar(db(), QStringLiteral("select swap_integral from zu_vipvalues where vip_code=:c"),
                           {{QStringLiteral("c"), card}})
            .toDouble();
    }
    // The tests expect 1 for a saved and 2 for an audited document. A number that is not stored
    // reads as 0.
    int state(const QString &id)
    {
        return Sql::scalar(db(), QStringLiteral("select vipswap_state from zu_vipswap_master where vipswap_id=:i"),
                           {{QStringLiteral("i"), id}})
            .toInt();
    }

    std::unique_ptr<SwapWindow> window;
};

TEST_P(VipSwapTest, TheCardGivesItsRemainingPointsAndTypedPointsAreCutToThem)
{
    const VipSwapCard found = VipSwapCard::find(db(), card);
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.vipName, QStringLiteral("张三"));
    EXPECT_DOUBLE_EQ(found.remaining, 70);
    EXPECT_DOUBLE_EQ(VipSwapCard::boundedPoints(80, found.remaining), 70);
    EXPECT_DOUBLE_EQ(VipSwapCard::boundedPoints(30, found.remaining), 30);

    // A disabled card is treated as not found, and its 500 points are not reported.
    const VipSwapCard disabled = VipSwapCard::find(db(), QStringLiteral("0000000009"));
    EXPECT_FALSE(disabled.found);
    EXPECT_DOUBLE_EQ(disabled.remaining, 0);
}

TEST_P(VipSwapTest, SavedAndAuditedTheCardAndTheStockMoveOnce)
{
    window->header(db(), card, 50);
    window->addGift(2);
    const QString id = window->save();
    EXPECT_EQ(id, QStringLiteral("HH00000001"));
    EXPECT_EQ(state(id), 1);
    // Two units at 20 each; the sum is read after save() has reopened the detail.
    EXPECT_DOUBLE_EQ(window->detail.value(QStringLiteral("sum_sales_price")).toDouble(), 40);

    EXPECT_EQ(window->service.audit(id, 1), DocumentService::Outcome::Done);

    EXPECT_EQ(state(id), 2);
    // 30 redeemed before plus 50 now make 80, and the stock falls from 10 to 8. The repeated audit
    // has to throw and leave the points at 80.
    EXPECT_DOUBLE_EQ(swapped(), 80);
    EXPECT_DOUBLE_EQ(stock(db(), 1, gift).toDouble(), 8);
    EXPECT_THROW(window->service.audit(id, 1), DocumentRefusal);
    EXPECT_DOUBLE_EQ(swapped(), 80);
}

TEST_P(VipSwapTest, PointsAboveTheRemainingOrBelowZeroAreNotSaved)
{
    for (double points : {80.0, -1.0}) {
        window->open({});
        // The master is filled by hand because header() would cut 80 to 70 and the check in save()
        // would not be reached.
        window->master.setValue(QStringLiteral("vip_code"), card);
        window->master.setValue(QStringLiteral("vip_integral"), 70);
        window->master.setValue(QStringLiteral("vipswap_integral"), points);
        window->master.post();
        try {
            window->service.save(window->master, window->detail);
            // Reached only when save() did not throw; the loop then goes on with the next value.
            ADD_FAILURE() << "saved " << points;
        } catch (const DocumentRefusal &refusal) {
            EXPECT_EQ(refusal.message(), points > 0 ? QStringLiteral("【兑换积分数】不能大于剩余积分！")
                                                    : QStringLiteral("【兑换积分数】不能为负数！"));
            // The refusal also names the editor it concerns.
            EXPECT_EQ(refusal.editor(), QStringLiteral("cxDBTextEdit2"));
        }
    }
    EXPECT_EQ(count(db(), QStringLiteral("zu_vipswap_master")), 0);
}

// Two windows each save a redemption of 50 for the card that has 70 left: each was right when
// saved, but together they exceed the card. One audit wins; the other leaves its document saved
// and every total as the first left it.
TEST_P(VipSwapTest, TwoRedemptionsThatTogetherExceedTheCardOnlyOneIsAudited)
{
    const QSqlDatabase other = database().openAnother(QStringLiteral("second_window"));
    // The lambda is called at once, which lets the number be const. Both documents are saved
    // before either audit, so each save sees 70 points left.
    const QString first = [&] {
        window->header(db(), card, 50);
        window->addGift(1);
        return window->save();
    }();
    QString second;
    {
        SwapWindow otherWindow(other, QStringLiteral("second_window"));
        otherWindow.header(other, card, 50);
        otherWindow.addGift(1);
        second = otherWindow.save();

        // This audit leaves 70 - 50 = 20 points, too few for the other document's 50.
        EXPECT_EQ(window->service.audit(first, 1), DocumentService::Outcome::Done);
        try {
            otherWindow.service.audit(second, 1);
            ADD_FAILURE() << "both audits passed";
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("【兑换积分数】不能大于剩余积分！"));
        }
    }
    EXPECT_EQ(state(first), 2);
    EXPECT_EQ(state(second), 1);
    EXPECT_DOUBLE_EQ(swapped(), 80);
    // Only one unit left the stock, 10 - 1 = 9, both in the storage and in the commodity's total.
    EXPECT_DOUBLE_EQ(stock(db(), 1, gift).toDouble(), 9);
    EXPECT_DOUBLE_EQ(commodityValue(db(), gift, QStringLiteral("stock")).toDouble(), 9);
}

// The same two audits as separate client processes at the same moment.
TEST_P(VipSwapTest, TwoClientsAuditingAtOnceSpendThePointsOnce)
{
    QStringList ids;
    // Both documents are saved here one after the other; only the audits are meant to overlap.
    for (int i = 0; i < 2; ++i) {
        window->open({});
        window->header(db(), card, 50);
        window->addGift(1);
        ids.append(window->save());
    }
    const DbConfig &config = database().config();
    QList<QProcess *> workers;
    for (const QString &id : std::as_const(ids)) {
        auto *worker = new QProcess;
        // Both workers are started before either is waited for, so their audits can meet. For
        // SQLite the database is passed as a file path, otherwise as a name.
        worker->start(QCoreApplication::applicationDirPath() + QStringLiteral("/vipswap_worker"),
                      {DbConfig::providerText(config.provider), config.source,
                       config.provider == DbConfig::Provider::Sqlite ? config.sqliteFile() : config.dbname,
                       config.user, id});
        workers.append(worker);
    }
    int done = 0;
    int refused = 0;
    for (QProcess *worker : workers) {
        EXPECT_TRUE(worker->waitForFinished(60000));
        // A worker reports through its standard output, either "done" or "failed" with the
        // message. Anything else, such as empty output after a timeout, counts as a test failure.
        const QString out = QString::fromUtf8(worker->readAllStandardOutput()).trimmed();
        if (out == QLatin1String("done"))
            ++done;
        else if (out == QStringLiteral("failed 【兑换积分数】不能大于剩余积分！"))
            ++refused;
        else
            ADD_FAILURE() << out.toStdString() << worker->readAllStandardError().toStdString();
        delete worker;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(refused, 1);
    // Which process wins is not fixed, so the states are added: one audited (2) and one still
    // saved (1) make 3.
    EXPECT_EQ(state(ids[0]) + state(ids[1]), 3);
    EXPECT_DOUBLE_EQ(swapped(), 80);
    EXPECT_DOUBLE_EQ(stock(db(), 1, gift).toDouble(), 9);
}

ZU_INSTANTIATE_BACKENDS(VipSwapTest);
