/*
 * Runs batch picking over lines read with the terminal's own listing query and checks the
 * documents, details and marks it leaves. A test adds trades or purchase orders, calls listed() to
 * get the unpicked lines as field maps, and hands those maps to run(). Because the listing is a
 * snapshot, a test can keep an old one and run it after the data has changed. Results are then
 * read straight from the tables through master(), linesOf() and the fixture's mark functions.
 */
#include "PickingFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "modules/fulfilment/BatchPicking.h"
#include "modules/fulfilment/OrderLineQuery.h"
#include "modules/fulfilment/PickingMarks.h"

#include <QSqlQuery>

using namespace PickingFixture;

// Batch picking from the lines a terminal lists, on either backend.
class BatchPickingTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp() only returns from that function, so
        // without this check the inserts would go on without a usable database.
        if (HasFatalFailure() || IsSkipped())
            return;
        addMasterData(db());
        addSku(db(), QStringLiteral("501"), QStringLiteral("5011"), QStringLiteral("10001001"));
        // This SKU is left without a commodity on purpose; line O2 uses it to show that an
        // unmapped line can still be picked.
        addSku(db(), QStringLiteral("502"), QStringLiteral("5021"));
    }

    // The unpicked lines as the terminal lists them under "未拣货订单".
    QList<QVariantMap> listed(const OrderSource &source = OrderSource::taobao())
    {
        // The explicit order matters to the tests: the first line of an address decides the buyer
        // of its document, and the expected sequences of lines and documents follow it.
        SqlDataSet list;
        list.setConnectionName(database().connectionName());
        list.setSql(OrderLineQuery::statement(source, OrderLineQuery::tabCondition(source, OrderLineQuery::NotPicked),
                                              {}) +
                    (source.orderType == 2 ? QStringLiteral(" order by fx_SubPurchaseOrder.tc_order_id")
                                           : QStringLiteral(" order by tb_order.oid")));
        list.open();
        QList<QVariantMap> lines;
        for (int row = 0; row < list.recordCount(); ++row) {
            // Each row becomes a map from field name to value, which is the form BatchPicking
            // takes its lines in.
            QVariantMap line;
            for (int i = 0; i < list.fieldCount(); ++i)
                line.insert(list.fieldName(i), list.valueAt(row, i));
            lines << line;
        }
        return lines;
    }

    QStringList run(const QList<QVariantMap> &lines, const OrderSource &source = OrderSource::taobao())
    {
        // Every call builds a new BatchPicking, so two calls in one test share nothing but the
        // database, like two terminals.
        BatchPicking batch(source, db(), QStringLiteral("张三"));
        return batch.run(lines);
    }

    QVariant master(const QString &id, const QString &column)
    {
        // A column name cannot be a bound parameter, so it is spliced into the statement; pass
        // only fixed column names here.
        return scalar(db(), QStringLiteral("select %1 from zu_picking_master where picking_id=:id").arg(column),
                      {{QStringLiteral("id"), id}});
    }

    QStringList linesOf(const QString &id)
    {
        QSqlQuery query = Sql::exec(db(),
                                    QStringLiteral("select oid from zu_picking_detail where picking_id=:id order by seq"),
                                    {{QStringLiteral("id"), id}});
        QStringList oids;
        while (query.next())
            oids << query.value(0).toString();
        return oids;
    }
};

// Lines are grouped by address and not by buyer or trade: O1, O2 and O4 go to 上海A路1号 and form one
// document although two buyers are involved, while O3 of buyer1 gets its own.
TEST_P(BatchPickingTest, OneDocumentPerAddressWhoeverTheBuyer)
{
    // buyer1 has two addresses; buyer2 shares buyer1's first address.
    addTrade(db(), {QStringLiteral("T1"), QStringLiteral("buyer1"), QStringLiteral("x"), QStringLiteral("上海A路1号"), 10,
                    QStringLiteral("a")},
             {{QStringLiteral("O1"), QStringLiteral("501"), QStringLiteral("5011"), 1, 59},
              {QStringLiteral("O2"), QStringLiteral("502"), QStringLiteral("5021"), 1, 30}});
    addTrade(db(), {QStringLiteral("T2"), QStringLiteral("buyer1"), QStringLiteral("x"), QStringLiteral("北京B路2号"), 6},
             {{QStringLiteral("O3"), QStringLiteral("501"), QStringLiteral("5011"), 2, 59}});
    addTrade(db(), {QStringLiteral("T3"), QStringLiteral("buyer2"), QStringLiteral("y"), QStringLiteral("上海A路1号"), 8,
                    QStringLiteral("b")},
             {{QStringLiteral("O4"), QStringLiteral("501"), QStringLiteral("5011"), 1, 59}});

    const QStringList ids = run(listed());

    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(linesOf(ids.at(0)), (QStringList{"O1", "O2", "O4"}));
    EXPECT_EQ(linesOf(ids.at(1)), (QStringList{"O3"}));
    // The first line's buyer opens the document; names and messages are collected once each.
    EXPECT_EQ(master(ids.at(0), QStringLiteral("buyer_nick")).toString(), QStringLiteral("buyer1"));
    EXPECT_EQ(master(ids.at(0), QStringLiteral("receiver_name")).toString(), QStringLiteral("x;y"));
    // Every message is followed by its own separator, the last one included, so the expected text
    // ends with one.
    EXPECT_EQ(master(ids.at(0), QStringLiteral("buyer_message")).toString(), QStringLiteral("a\n\rb\n\r"));
    // T1's freight counts once though two of its lines are in the document.
    EXPECT_DOUBLE_EQ(master(ids.at(0), QStringLiteral("freight")).toDouble(), 18);
    // The money is the sum of the line totals, 59 + 30 + 59 = 148. The freight above is 10 from T1
    // plus 8 from T3.
    EXPECT_DOUBLE_EQ(master(ids.at(0), QStringLiteral("picking_money")).toDouble(), 148);
    EXPECT_EQ(master(ids.at(0), QStringLiteral("picking_state")).toInt(), 1);
    EXPECT_EQ(master(ids.at(0), QStringLiteral("post")).toString(), QStringLiteral("SF"));
    EXPECT_DOUBLE_EQ(master(ids.at(0), QStringLiteral("logistics_fee")).toDouble(), 12);
    EXPECT_EQ(master(ids.at(0), QStringLiteral("isprint")).toInt(), 0);
    EXPECT_EQ(master(ids.at(0), QStringLiteral("ispick")).toInt(), 0);
    EXPECT_EQ(master(ids.at(0), QStringLiteral("order_type")).toInt(), 1);
    // A line without a mapped commodity is taken with an empty code.
    EXPECT_TRUE(scalar(db(), QStringLiteral("select commodity_code from zu_picking_detail where oid='O2'"))
                    .toString()
                    .isEmpty());
    for (const char *oid : {"O1", "O2", "O3", "O4"})
        EXPECT_EQ(mark(db(), QString::fromLatin1(oid)), PickingMarks::waitPicking) << oid;
    // Marked lines no longer meet the condition of the unpicked tab, so a fresh listing comes back
    // empty.
    EXPECT_TRUE(listed().isEmpty());
}

TEST_P(BatchPickingTest, MessagesAndNamesAreKeptOnceEachInTheirOrder)
{
    // The pairs are message and receiver. They cover a repeated message, an empty message, a
    // repeated receiver and an empty receiver; repeated and empty values must add nothing, not
    // even a separator.
    const QList<std::pair<QString, QString>> lines{{"a", "x"}, {"", "x"}, {"a", "y"}, {"b", ""}};
    int n = 0;
    for (const auto &[message, receiver] : lines) {
        ++n;
        // All four trades share one address, so they have to end up in a single document.
        addTrade(db(), {QStringLiteral("T%1").arg(n), QStringLiteral("buyer"), receiver, QStringLiteral("同一地址"), 0,
                        message},
                 {{QStringLiteral("O%1").arg(n), QStringLiteral("501"), QStringLiteral("5011"), 1, 10}});
    }
    const QStringList ids = run(listed());
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(master(ids.first(), QStringLiteral("buyer_message")).toString(), QStringLiteral("a\n\rb\n\r"));
    EXPECT_EQ(master(ids.first(), QStringLiteral("receiver_name")).toString(), QStringLiteral("x;y"));
}

// A batch is all or nothing: one line that was picked after the listing was read makes run()
// throw, and the other lines stay unpicked.
TEST_P(BatchPickingTest, ALinePickedMeanwhileRefusesTheWholeBatch)
{
    addTrade(db(), {QStringLiteral("T1"), QStringLiteral("buyer1"), QStringLiteral("x"), QStringLiteral("A")},
             {{QStringLiteral("O1"), QStringLiteral("501"), QStringLiteral("5011"), 1, 59}});
    addTrade(db(), {QStringLiteral("T2"), QStringLiteral("buyer2"), QStringLiteral("y"), QStringLiteral("B")},
             {{QStringLiteral("O2"), QStringLiteral("501"), QStringLiteral("5011"), 1, 59}});
    // Both lines are still unpicked in this snapshot, and it is deliberately not read again after
    // O2 has been picked below.
    const QList<QVariantMap> stale = listed();
    // Another terminal picks O2 after this one listed it.
    run({stale.at(1)});
    ASSERT_EQ(mark(db(), QStringLiteral("O2")), PickingMarks::waitPicking);

    try {
        run(stale);
        FAIL() << "the batch took a line another terminal had picked";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("O2"))) << error.message().toStdString();
    }
    // The single document is the one from the first run. O1 stands before O2 in the refused batch,
    // so its empty mark below shows that no partial work was kept.
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from zu_picking_master")).toInt(), 1);
    EXPECT_EQ(documentsHolding(db(), QStringLiteral("O2")), 1);
    EXPECT_EQ(mark(db(), QStringLiteral("O1")), QString());
}

TEST_P(BatchPickingTest, AnEmptyListWritesNothing)
{
    EXPECT_TRUE(run({}).isEmpty());
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from zu_picking_master")).toInt(), 0);
}

// For distribution the detail row takes the purchase order's id as tid and the sub-order's
// tc_order_id as oid. The same source has to go to both listed() and run().
TEST_P(BatchPickingTest, DistributionLinesAreKeyedByPurchaseOrderAndSubOrder)
{
    addPurchaseOrder(db(), QStringLiteral("F1"), QStringLiteral("P100"), QStringLiteral("杭州C路3号"),
                     QStringLiteral("dist1"), 7,
                     {{QStringLiteral("S1"), QStringLiteral("TC1"), QStringLiteral("900"), QString(), QStringLiteral("40")},
                      {QStringLiteral("S2"), QStringLiteral("TC2"), QStringLiteral("901"), QStringLiteral("红色"),
                       QStringLiteral("25")}});
    const OrderSource &fx = OrderSource::distribution();
    const QStringList ids = run(listed(fx), fx);
    ASSERT_EQ(ids.size(), 1);
    // No document filter is needed because only one document exists. TC1 comes first since the
    // listing is ordered by tc_order_id.
    QSqlQuery rows = Sql::exec(db(), QStringLiteral("select tid,oid,total_fee,num_iid,nick from zu_picking_detail "
                                                    "order by seq"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("P100"));
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("TC1"));
    EXPECT_DOUBLE_EQ(rows.value(2).toDouble(), 40);
    EXPECT_EQ(rows.value(3).toString(), QStringLiteral("900"));
    EXPECT_EQ(rows.value(4).toString(), QStringLiteral("好店"));
    EXPECT_EQ(master(ids.first(), QStringLiteral("order_type")).toInt(), 2);
    // The purchase order is stored with an empty buyer_nick, and the document shows the
    // distributor in its place.
    EXPECT_EQ(master(ids.first(), QStringLiteral("buyer_nick")).toString(), QStringLiteral("dist1"));
    // The post fee of 7 belongs to the purchase order and is counted once although two of its
    // lines are in the document.
    EXPECT_DOUBLE_EQ(master(ids.first(), QStringLiteral("freight")).toDouble(), 7);
    EXPECT_EQ(fxMark(db(), QStringLiteral("TC1")), PickingMarks::waitPicking);
    EXPECT_EQ(fxMark(db(), QStringLiteral("TC2")), PickingMarks::waitPicking);
    EXPECT_TRUE(listed(fx).isEmpty());
}

ZU_INSTANTIATE_BACKENDS(BatchPickingTest);
