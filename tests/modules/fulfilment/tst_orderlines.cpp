/*
 * Checks which order lines the SQL of OrderLineQuery returns for each tab, for a search limited by
 * date and for a search value with a quote in it. SetUp stores five trades whose line ids name the
 * state they are in, and oids() runs a statement and returns the ids sorted, so a test compares
 * short readable lists. The stored rows are shared by all tests, so a line added in SetUp changes
 * the expected lists.
 */
#include "PickingFixture.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"
#include "modules/fulfilment/OrderLineQuery.h"

using namespace PickingFixture;

namespace {

// One tab and the ids it must list, written in the ascending order that oids() returns.
struct TabCase
{
    int tab;
    QStringList listed;
};

} // namespace

// Which lines a terminal lists under each tab, for a search and on opening.
class OrderLinesTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addMasterData(db());
        addSku(db(), QStringLiteral("501"), QStringLiteral("5011"), QStringLiteral("10001001"));
        addSku(db(), QStringLiteral("502"), QStringLiteral("5021"));
        // The lines share one SKU, quantity and price, so only the status and refund state can
        // decide where a line is listed.
        const auto line = [](const char *oid, const char *status, const char *refund = "NO_REFUND") {
            Line l{QString::fromLatin1(oid), QStringLiteral("501"), QStringLiteral("5011"), 1, 10};
            l.status = QString::fromLatin1(status);
            l.refundStatus = QString::fromLatin1(refund);
            return l;
        };
        Trade waiting{QStringLiteral("T1"), QStringLiteral("b1"), QStringLiteral("r"), QStringLiteral("a")};
        // In the afternoon on purpose of the date test: an upper limit taken as midnight of 1 May
        // would lose this trade.
        waiting.created = QStringLiteral("2024-05-01 15:00:00");
        addTrade(db(), waiting,
                 {line("WAIT", "WAIT_SELLER_SEND_GOODS"), line("PICKED", "WAIT_SELLER_SEND_GOODS"),
                  line("REFUND", "WAIT_SELLER_SEND_GOODS", "WAIT_SELLER_AGREE")});
        Trade shipped{QStringLiteral("T2"), QStringLiteral("b2"), QStringLiteral("r"), QStringLiteral("a")};
        shipped.status = QStringLiteral("WAIT_BUYER_CONFIRM_GOODS");
        shipped.created = QStringLiteral("2024-05-02 08:00:00");
        addTrade(db(), shipped, {line("SHIPPED", "WAIT_BUYER_CONFIRM_GOODS")});
        // This trade and the next keep the fixture's own creation time, which the date test
        // expects on or after 2 May.
        Trade done{QStringLiteral("T3"), QStringLiteral("b3"), QStringLiteral("r"), QStringLiteral("a")};
        done.status = QStringLiteral("TRADE_FINISHED");
        addTrade(db(), done, {line("DONE", "TRADE_FINISHED")});
        Trade closed{QStringLiteral("T4"), QStringLiteral("b4"), QStringLiteral("r"), QStringLiteral("a")};
        closed.status = QStringLiteral("TRADE_CLOSED_BY_TAOBAO");
        addTrade(db(), closed, {line("CLOSED", "TRADE_CLOSED_BY_TAOBAO")});
        // A line whose SKU was never mirrored is never listed.
        Line unknown{QStringLiteral("NOSKU"), QStringLiteral("999"), QStringLiteral("9991"), 1, 10};
        addTrade(db(), {QStringLiteral("T5"), QStringLiteral("b5"), QStringLiteral("r"), QStringLiteral("a")}, {unknown});
        // PICKED differs from WAIT only in this column, so it alone separates the picked and
        // unpicked tabs.
        Sql::exec(db(), QStringLiteral("update tb_order set dbstatus='WAIT_PICKING' where oid='PICKED'"));
    }

    // The search contributes SQL text and, apart from it, its values, which are bound as
    // parameters before open(). The appended order makes the result comparable as a list.
    QStringList oids(const QString &condition, const SearchConditions &search = {})
    {
        SqlDataSet list;
        list.setConnectionName(database().connectionName());
        list.setSql(OrderLineQuery::statement(OrderSource::taobao(), condition, search.sql()) +
                    QStringLiteral(" order by tb_order.oid"));
        // Kept in a local variable so that both iterators below belong to the same map.
        const QVariantMap params = search.params();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            list.setParam(it.key(), it.value());
        list.open();
        QStringList result;
        for (int row = 0; row < list.recordCount(); ++row)
            result << list.valueAt(row, QStringLiteral("oid")).toString();
        return result;
    }
};

TEST_P(OrderLinesTest, EveryTabListsItsLines)
{
    // Tabs may overlap: REFUND is also unshipped and unpicked. NotPicked still lists SHIPPED and
    // DONE but not CLOSED.
    const QList<TabCase> cases{
        {OrderLineQuery::AllOrders, {"CLOSED", "DONE", "PICKED", "REFUND", "SHIPPED", "WAIT"}},
        {OrderLineQuery::NotShipped, {"PICKED", "REFUND", "WAIT"}},
        {OrderLineQuery::Shipped, {"SHIPPED"}},
        {OrderLineQuery::NotPicked, {"DONE", "REFUND", "SHIPPED", "WAIT"}},
        {OrderLineQuery::Picked, {"PICKED"}},
        {OrderLineQuery::Finished, {"DONE"}},
        {OrderLineQuery::Closed, {"CLOSED"}},
        {OrderLineQuery::Refunds, {"REFUND"}},
    };
    for (const TabCase &c : cases)
        EXPECT_EQ(oids(OrderLineQuery::tabCondition(OrderSource::taobao(), c.tab)), c.listed) << "tab " << c.tab;
}

TEST_P(OrderLinesTest, TheToDateIncludesItsOwnDay)
{
    SearchConditions upTo;
    OrderLineQuery::addCreatedTo(upTo, OrderSource::taobao(), QDate(2024, 5, 1));
    // PICKED belongs to the same trade as these two lines, but the search condition leaves picked
    // lines out.
    EXPECT_EQ(oids(OrderLineQuery::searchCondition(OrderSource::taobao()), upTo),
              (QStringList{"REFUND", "WAIT"}));
    SearchConditions from;
    OrderLineQuery::addCreatedFrom(from, OrderSource::taobao(), QDate(2024, 5, 2));
    EXPECT_EQ(oids(OrderLineQuery::searchCondition(OrderSource::taobao()), from),
              (QStringList{"CLOSED", "DONE", "SHIPPED"}));
}

TEST_P(OrderLinesTest, ASearchValueWithAQuoteFindsOnlyItself)
{
    SearchConditions search;
    // Pasted into the SQL text, this value would make the condition true for every row. Bound as a
    // value it equals no stored nick, so the list is empty.
    search.addEquals(QStringLiteral("tb_trade.buyer_nick"), QStringLiteral("b1' or '1'='1"));
    EXPECT_TRUE(oids(OrderLineQuery::searchCondition(OrderSource::taobao()), search).isEmpty());
}

ZU_INSTANTIATE_BACKENDS(OrderLinesTest);
