// Trades with their order lines and promotions, and refunds.
#include "DownloadFixture.h"

#include "service/download/TradeDownload.h"

namespace {

// Each test fills the fake shop, calls a trade or refund routine directly and compares the
// mirrored tables and the host's log lines with what the shop sent.
class TradeDownloadTest : public DownloadFixture
{
protected:
    // The clock is read once, so that the window is exactly one day long.
    bool downloadTrades()
    {
        const QDateTime now = QDateTime::currentDateTime();
        return TradeDownload(*host).DownloadTrades(TTrade_Status::WAIT_SELLER_SEND_GOODS, 1, now.addDays(-1),
                                                   now);
    }
    bool downloadRefunds()
    {
        const QDateTime now = QDateTime::currentDateTime();
        return TradeDownload(*host).DownloadRefunds(1, now.addDays(-1), now);
    }
    QString errors() const { return host->texts(DownloadHost::Error).join('\n'); }

    // Refunds made here differ in id and status only. They share the order line T1-1, which the
    // test with the unique index on oid builds on; withField changes single fields where a test
    // needs it.
    static Xml::Fields refund(const QString &id, const QString &status)
    {
        return {{"refund_id", id},
                {"tid", "T1"},
                {"oid", "T1-1"},
                {"buyer_nick", QStringLiteral("买家")},
                {"seller_nick", "owner"},
                {"status", status},
                {"refund_fee", "5.5"},
                {"total_fee", "12.345"},
                {"created", "2024-03-02 08:00:00"},
                {"has_good_return", "true"},
                {"desc", QStringLiteral("尺码不合适")}};
    }
};

TEST_P(TradeDownloadTest, ATradeIsMirroredWithItsOrdersAndPromotions)
{
    FakeTrade trade = FakeShop::trade("T1", 3);
    // Added to the fields that the shop gives a trade by default. The flags arrive as the words
    // true and false and are expected as 1 and 0.
    trade.fields << Xml::Fields{{"type", "fixed"},
                                {"buyer_rate", "true"},
                                {"seller_flag", "2"},
                                {"seller_memo", QStringLiteral("备注")},
                                {"is_3D", "false"}};
    // The second order line is sent without an SKU id, yet its row must hold 90002 and not a
    // blank.
    trade.orders[1] = withField(trade.orders[1], "sku_id", "");
    // P1 is listed twice and the first entry has to win, so the later name and the discount of 1
    // must not show up. P2 comes without a name and without a discount and is stored all the same.
    trade.promotions = {
        {{"id", "P1"}, {"promotion_name", QStringLiteral("满减")}, {"discount_fee", "12.345"}},
        {{"id", "P1"}, {"promotion_name", QStringLiteral("重复")}, {"discount_fee", "1"}},
        {{"id", "P2"}, {"gift_item_num", "2"}}};
    shop.trades = {trade};

    EXPECT_TRUE(downloadTrades()) << errors().toStdString();

    QSqlQuery row = Sql::exec(db(), QStringLiteral("select * from tb_trade"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(Sql::value(row, "tid").toString(), "T1");
    // The platform's field "type" is stored in a column named type1.
    EXPECT_EQ(Sql::value(row, "type1").toString(), "fixed");
    EXPECT_EQ(Sql::value(row, "address").toString(), QStringLiteral("杭州市西湖区文三路1号"));
    EXPECT_EQ(Sql::value(row, "created").toString(), "2024-03-01 10:20:30");
    // A time that was not sent is NULL, in contrast to a text that was not sent, which is stored
    // as an empty string.
    EXPECT_TRUE(Sql::value(row, "timeout_action_time").isNull());
    EXPECT_DOUBLE_EQ(Sql::value(row, "payment").toDouble(), 99.5);
    EXPECT_DOUBLE_EQ(Sql::value(row, "post_fee").toDouble(), 0.0);
    EXPECT_EQ(Sql::value(row, "buyer_rate").toInt(), 1);
    EXPECT_EQ(Sql::value(row, "is_3D").toInt(), 0);
    EXPECT_EQ(Sql::value(row, "seller_flag").toInt(), 2);
    EXPECT_EQ(Sql::value(row, "buyer_memo").toString(), ""); // missing texts are empty, not NULL
    EXPECT_FALSE(Sql::value(row, "buyer_memo").isNull());

    EXPECT_EQ(count(QStringLiteral("from tb_order where tid='T1'")), 3);
    EXPECT_EQ(text(QStringLiteral("select sku_id from tb_order where oid='T1-2'")), "90002");
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select price from tb_order where oid='T1-1'")).toDouble(), 33.33);
    // The download leaves this column NULL in a new row; it belongs to the client, which fills it
    // later.
    EXPECT_TRUE(value(QStringLiteral("select dbstatus from tb_order where oid='T1-1'")).isNull());

    EXPECT_EQ(count(QStringLiteral("from tb_PromotionDetail")), 2);
    EXPECT_EQ(text(QStringLiteral("select promotion_name from tb_PromotionDetail where id='P1'")),
              QStringLiteral("满减"));
    // Promotion discounts keep their third decimal. The amounts of trades and order lines are
    // rounded to two.
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("select discount_fee from tb_PromotionDetail where id='P1'")).toDouble(),
        12.345);

    // The first progress line comes before the trade's own and is skipped. Then follow the trade
    // and its order lines in the order in which the platform listed them.
    EXPECT_EQ(
        host->texts(DownloadHost::Progress).mid(1),
        QStringList(
            {QStringLiteral(
                 "订单号：T1　订购时间:2024-03-01 10:20:30  买家:买家T1  状态：WAIT_SELLER_SEND_GOODS"),
             QStringLiteral("                 子订单号：T1-1"),
             QStringLiteral("                 子订单号：T1-2"),
             QStringLiteral("                 子订单号：T1-3")}));
}

// Amounts of trades and order lines are stored as "%.2f" gives them, however the platform wrote them.
TEST_P(TradeDownloadTest, AmountsOfOrderLinesAreStoredWithTwoDecimals)
{
    // The cases cover padding, rounding in both directions from zero (12.3456 becomes 12.35,
    // -3.456 becomes -3.46), an exponent (1.5e2 is 150) and an empty text, which counts as 0.
    const struct
    {
        const char *sent;
        double stored;
    } cases[] = {{"33.33", 33.33}, {"7", 7.0},      {"0.1", 0.1}, {"12.3456", 12.35},
                 {"-3.456", -3.46}, {"1.5e2", 150.0}, {"", 0.0},    {"-0.5", -0.5}};
    // One trade carries an order line for each case, so a single download covers the whole table.
    // Case i lands in order T1-(i+1): index 3 sends 12.3456 as the price of T1-4.
    FakeTrade trade = FakeShop::trade("T1", int(std::size(cases)));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        trade.orders[i] = withField(trade.orders[i], "price", QLatin1String(cases[i].sent));
    shop.trades = {trade};

    EXPECT_TRUE(downloadTrades()) << errors().toStdString();

    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        // Names the amount as it was sent when a comparison fails; the loop index alone would not
        // tell which case it was.
        SCOPED_TRACE(cases[i].sent);
        EXPECT_DOUBLE_EQ(
            value(QStringLiteral("select price from tb_order where oid='T1-%1'").arg(i + 1)).toDouble(),
            cases[i].stored);
    }
}

TEST_P(TradeDownloadTest, ATradeWithOneOrderWritesNoOrderLine)
{
    shop.trades = {FakeShop::trade("T1", 1)};

    // Fetches the trade by its id, without going through the paged list.
    EXPECT_TRUE(TradeDownload(*host).DownloadTrade("T1"));

    // The order itself is stored, as the count below shows. Just its log line is left out when the
    // trade has a single order.
    EXPECT_TRUE(host->startingWith(QStringLiteral("                 子订单号")).isEmpty());
    EXPECT_EQ(count(QStringLiteral("from tb_order")), 1);
}

TEST_P(TradeDownloadTest, ASecondDownloadKeepsTheClientsColumnsAndTakesThePlatformsNews)
{
    FakeTrade trade = FakeShop::trade("T1", 1);
    trade.promotions = {{{"id", "P1"}, {"discount_fee", "3"}}};
    shop.trades = {trade};
    ASSERT_TRUE(downloadTrades()) << errors().toStdString();
    // Changes such as the client makes to a stored trade. The next download must not write the
    // platform's values over them.
    exec(QStringLiteral("update tb_trade set receiver_name='李四',address='新地址',receiver_mobile='139'"));
    exec(QStringLiteral("update tb_order set commodity_code='20001001',dbstatus='WAIT_PICKING'"));

    // A reference into the shop's list, which stays valid because the list itself is neither
    // extended nor replaced below.
    Xml::Fields &fields = shop.trades[0].fields;
    fields = withField(fields, "status", "WAIT_BUYER_CONFIRM_GOODS");
    fields = withField(fields, "seller_memo", QStringLiteral("已发顺丰"));
    fields = withField(fields, "buyer_message", QStringLiteral("尽快"));
    // The receiver and the payment change on the platform as well, but these are expected to keep
    // what is stored: 李四 and 99.5, not 王五 and 1.00.
    fields = withField(fields, "receiver_name", QStringLiteral("王五"));
    fields = withField(fields, "payment", "1.00");
    shop.trades[0].orders[0] = withField(shop.trades[0].orders[0], "status", "WAIT_BUYER_CONFIRM_GOODS");

    EXPECT_TRUE(downloadTrades()) << errors().toStdString();

    QSqlQuery row = Sql::exec(db(), QStringLiteral("select * from tb_trade"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(Sql::value(row, "status").toString(), "WAIT_BUYER_CONFIRM_GOODS");
    EXPECT_EQ(Sql::value(row, "seller_memo").toString(), QStringLiteral("已发顺丰"));
    EXPECT_EQ(Sql::value(row, "buyer_message").toString(), QStringLiteral("尽快"));
    EXPECT_EQ(Sql::value(row, "receiver_name").toString(), QStringLiteral("李四"));
    EXPECT_EQ(Sql::value(row, "address").toString(), QStringLiteral("新地址"));
    EXPECT_EQ(Sql::value(row, "receiver_mobile").toString(), "139");
    EXPECT_DOUBLE_EQ(Sql::value(row, "payment").toDouble(), 99.5);
    // Joining the columns with || gives NULL as soon as one of them is NULL, so this comparison
    // also shows that the client's two columns were not cleared. The status is the platform's new
    // one.
    EXPECT_EQ(
        text(QStringLiteral("select status || '/' || commodity_code || '/' || dbstatus from tb_order")),
        "WAIT_BUYER_CONFIRM_GOODS/20001001/WAIT_PICKING");
    // The promotion came with both downloads and must not be stored twice.
    EXPECT_EQ(count(QStringLiteral("from tb_PromotionDetail")), 1);
}

TEST_P(TradeDownloadTest, OnlyTheLastOrderLineDecidesWhetherTheRefundIsFetched)
{
    // The two cases mirror each other: the same pair of statuses, once with the open refund on the
    // last line and once on the first.
    const struct
    {
        const char *name;
        const char *firstStatus;
        const char *lastStatus;
        int refundRequests;
    } cases[] = {
        {"refund on the last line", "NO_REFUND", "WAIT_SELLER_AGREE", 1},
        {"refund on the first line only", "WAIT_SELLER_AGREE", "NO_REFUND", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The platform keeps recording over both rounds, so the requests of the first would
        // otherwise be counted in the second.
        platform.clearCalls();
        FakeTrade trade = FakeShop::trade("T1", 2);
        trade.orders[0] =
            withField(withField(trade.orders[0], "refund_status", c.firstStatus), "refund_id", "R0");
        trade.orders[1] =
            withField(withField(trade.orders[1], "refund_status", c.lastStatus), "refund_id", "R1");
        shop.trades = {trade};
        // Both refunds can be had from the shop in both rounds, so a refund that is not requested
        // was left out by the download's own decision.
        shop.refunds = {refund("R0", "WAIT_SELLER_AGREE"), refund("R1", "WAIT_SELLER_AGREE")};

        EXPECT_TRUE(TradeDownload(*host).DownloadTrade("T1")) << errors().toStdString();

        const QList<QUrlQuery> requests = platform.calls(QStringLiteral("taobao.refund.get"));
        ASSERT_EQ(requests.size(), c.refundRequests);
        // The stored row is checked in this case only, because both rounds share one database and
        // R1 is still there in the second.
        if (c.refundRequests == 1) {
            EXPECT_EQ(FakePlatform::value(requests[0], "refund_id"), "R1");
            EXPECT_EQ(count(QStringLiteral("from tb_refund where refund_id='R1'")), 1);
        }
    }
}

TEST_P(TradeDownloadTest, ARefundDownloadedTwiceHasTheSecondValuesAndKeepsItsMark)
{
    shop.refunds = {refund("R1", "WAIT_SELLER_AGREE")};
    ASSERT_TRUE(downloadRefunds()) << errors().toStdString();
    // The client's own mark on the refund, which the second download has to leave alone.
    exec(QStringLiteral("update tb_refund set dbstatus='WAIT_REFUND'"));
    // Replaces the list instead of adding to it, so the second download sees R1 once, with its new
    // status and fee.
    shop.refunds = {withField(refund("R1", "SUCCESS"), "refund_fee", "6")};

    EXPECT_TRUE(downloadRefunds()) << errors().toStdString();

    QSqlQuery row = Sql::exec(db(), QStringLiteral("select * from tb_refund"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(Sql::value(row, "status").toString(), "SUCCESS");
    EXPECT_DOUBLE_EQ(Sql::value(row, "refund_fee").toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(Sql::value(row, "total_fee").toDouble(), 12.345);
    // The refund was sent without this field; a number that was not sent is stored as 0.
    EXPECT_DOUBLE_EQ(Sql::value(row, "num").toDouble(), 0.0);
    EXPECT_EQ(Sql::value(row, "has_good_return").toInt(), 1);
    EXPECT_EQ(Sql::value(row, "desc1").toString(), QStringLiteral("尺码不合适"));
    EXPECT_EQ(Sql::value(row, "dbstatus").toString(), "WAIT_REFUND");
    // There is no second row, so the repeated download has updated the first one.
    EXPECT_FALSE(row.next());
    // Both downloads logged a line for R1; the last one has to show the new status.
    EXPECT_EQ(host->startingWith(QStringLiteral("退货单号")).constLast(),
              QStringLiteral("退货单号：R1  买家:买家  状态：SUCCESS"));
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次退货信息下载完成!"));
}

// A page's refunds go in together: one that the database refuses is left out and reported alone,
// and of a refund listed twice the later values stay, as when they are written one by one.
TEST_P(TradeDownloadTest, ARefusedRefundIsLeftOutAloneAndARepeatedOneKeepsItsLaterValues)
{
    const struct
    {
        const char *name;
        const char *index; // makes R2 a refused row
        bool r2Stored;
    } cases[] = {{"every refund accepted", nullptr, true},
                 {"R2 refused", "create unique index ux_test_refund_oid on tb_refund(oid)", false}};
    // R1 and R2 share the order line T1-1, so with the unique index R2 is refused once R1 is in.
    // R3 has a line of its own and is listed twice under the same refund id; its second entry
    // replaces the first and does not collide with it.
    shop.refunds = {refund("R1", "WAIT_SELLER_AGREE"), refund("R2", "WAIT_SELLER_AGREE"),
                    withField(refund("R3", "WAIT_SELLER_AGREE"), "oid", "T3-1"),
                    withField(refund("R3", "SUCCESS"), "oid", "T3-1")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round gets its own database and host, so that neither the index nor the rows or log
        // lines of one round reach the other. The platform and its shop are shared.
        TestDatabase database(GetParam());
        FakeDownloadHost fresh(database.db(), platform.gateway());
        if (c.index)
            Sql::exec(database.db(), QString::fromLatin1(c.index));
        const QDateTime now = QDateTime::currentDateTime();

        // One refused refund is enough to make the whole call report failure, even though the
        // others are stored.
        EXPECT_EQ(TradeDownload(fresh).DownloadRefunds(1, now.addDays(-1), now), c.r2Stored);

        const auto stored = [&](const char *sql) { return Sql::scalar(database.db(), sql).toString(); };
        EXPECT_EQ(stored("select count(*) from tb_refund where refund_id='R2'"), c.r2Stored ? "1" : "0");
        EXPECT_EQ(stored("select status from tb_refund where refund_id='R1'"), "WAIT_SELLER_AGREE");
        EXPECT_EQ(stored("select status from tb_refund where refund_id='R3'"), "SUCCESS");
        // Four refunds are listed, but R3 counts once: three rows, or two when R2 is refused.
        EXPECT_EQ(stored("select count(*) from tb_refund"), c.r2Stored ? "3" : "2");
        EXPECT_EQ(fresh.texts(DownloadHost::Error).size(), c.r2Stored ? 0 : 1);
        // One line for each listed refund, with the repeated R3 and the refused R2 included.
        EXPECT_EQ(fresh.startingWith(QStringLiteral("退货单号")).size(), 4);
        EXPECT_EQ(fresh.lines.constLast().text, QStringLiteral("本次退货信息下载完成!"));
    }
}

// A trade whose order line the database refuses is undone whole, the trades around it are kept.
TEST_P(TradeDownloadTest, ATradeViolatingAConstraintIsRolledBackWhole)
{
    // Allows an item number once among the order lines, which is how the test gets the database to
    // refuse a trade.
    exec(QStringLiteral("create unique index ux_test_order_item on tb_order(num_iid)"));
    shop.trades = {FakeShop::trade("T1", 1), FakeShop::trade("T2", 2), FakeShop::trade("T3", 1)};
    // Gives T3 an item number of its own so that it passes the index. T2 keeps the shop's numbers,
    // one of which is already taken when its lines are written.
    shop.trades[2].orders[0] = withField(shop.trades[2].orders[0], "num_iid", "93001");

    EXPECT_FALSE(downloadTrades());

    EXPECT_EQ(host->texts(DownloadHost::Error).size(), 1);
    EXPECT_EQ(count(QStringLiteral("from tb_trade where tid='T2'")), 0);
    // Neither of the two lines may remain, including one that was accepted before the refusal.
    EXPECT_EQ(count(QStringLiteral("from tb_order where tid='T2'")), 0);
    EXPECT_EQ(count(QStringLiteral("from tb_trade where tid in ('T1','T3')")), 2);
    EXPECT_EQ(count(QStringLiteral("from tb_order where tid in ('T1','T3')")), 2);
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次订单信息下载完成!"));
}

TEST_P(TradeDownloadTest, AStopDuringPageTwoLeavesPageThreeUnrequested)
{
    shop.trades = {FakeShop::trade("T1"), FakeShop::trade("T2"), FakeShop::trade("T3")};
    // One trade to a page, so a stop at T2 falls on page two, with a third page still announced.
    shop.listPageSize = 1;
    shop.announceHasNext = true;
    // The stop is set before the request for T2 goes out. The request is still answered, and what
    // follows it is what the test looks at.
    host->beforeCall = [this](const QString &method, const Tapi_params &params) {
        if (method == QLatin1String("taobao.trade.fullinfo.get")
            && params.value(0).value == QLatin1String("T2"))
            host->stop = true;
    };

    downloadTrades();

    EXPECT_EQ(pagesOf(QStringLiteral("taobao.trades.sold.get")), QStringList({"1", "2"}));
    EXPECT_EQ(count(QStringLiteral("from tb_trade")), 2); // the trade in hand is stored
    EXPECT_FALSE(host->texts().contains(QStringLiteral("本次订单信息下载完成!")));
}

// The stop button pressed while a trade's details are on their way: the trade is stored with its
// line, but none of its order lines nor promotions are taken any more.
TEST_P(TradeDownloadTest, AStopDuringATradesRequestLeavesItsLinesAndPromotions)
{
    FakeTrade trade = FakeShop::trade("T1", 3);
    trade.promotions = {{{"id", "P1"}, {"discount_fee", "3"}}, {{"id", "P2"}, {"discount_fee", "4"}}};
    shop.trades = {trade};
    // No trade id is compared here, as the shop holds a single trade.
    host->beforeCall = [this](const QString &method, const Tapi_params &) {
        if (method == QLatin1String("taobao.trade.fullinfo.get"))
            host->stop = true;
    };

    TradeDownload(*host).DownloadTrade(QStringLiteral("T1"));

    EXPECT_EQ(count(QStringLiteral("from tb_trade where tid='T1'")), 1);
    EXPECT_EQ(count(QStringLiteral("from tb_order")), 0);
    EXPECT_EQ(count(QStringLiteral("from tb_PromotionDetail")), 0);
    EXPECT_EQ(host->startingWith(QStringLiteral("订单号：T1")).size(), 1);
    // The prefix is built from 17 blanks, the same indentation that order lines have in the log.
    EXPECT_TRUE(host->startingWith(QString(17, QLatin1Char(' ')) + QStringLiteral("子订单号")).isEmpty());

    // Without the stop the same trade brings all of them.
    host->stop = false;
    // The hook has to go as well, or the next request would set the stop again.
    host->beforeCall = {};
    TradeDownload(*host).DownloadTrade(QStringLiteral("T1"));
    // The trade's row exists already from the stopped download. A later download still adds the
    // order lines and promotions that were left out then.
    EXPECT_EQ(count(QStringLiteral("from tb_order where tid='T1'")), 3);
    EXPECT_EQ(count(QStringLiteral("from tb_PromotionDetail")), 2);
}

TEST_P(TradeDownloadTest, AFailingFullInfoCallSkipsThatTradeOnly)
{
    shop.trades = {FakeShop::trade("T1"), FakeShop::trade("T2"), FakeShop::trade("T3")};
    // The reply for T2 breaks off inside a closing tag, while T1 and T3 are answered by the shop
    // as usual.
    platform.replyWhen(
        QStringLiteral("taobao.trade.fullinfo.get"),
        [](const QUrlQuery &q) { return FakePlatform::value(q, "tid") == "T2"; },
        "<trade_fullinfo_get_response><trade><tid>T2</ti");

    EXPECT_FALSE(downloadTrades());

    // Here the line begins with the error itself; an unreadable list page has its method and page
    // number in front.
    EXPECT_EQ(host->startingWith(QStringLiteral("平台返回的XML无法解析")).size(), 1);
    EXPECT_EQ(count(QStringLiteral("from tb_trade")), 2);
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次订单信息下载完成!"));
}

TEST_P(TradeDownloadTest, AFullInfoReplyWithoutTheTradeStoresNothing)
{
    // A well-formed reply with no trade in it. It has to count as an error, or an empty row could
    // end up in the table.
    platform.replyWhen(
        QStringLiteral("taobao.trade.fullinfo.get"), [](const QUrlQuery &) { return true; },
        Xml::response("trade_fullinfo_get_response", {}));

    EXPECT_FALSE(TradeDownload(*host).DownloadTrade("T1"));

    EXPECT_EQ(host->texts(DownloadHost::Error).size(), 1);
    EXPECT_EQ(count(QStringLiteral("from tb_trade")), 0);
}

// Runs the tests above once for each database backend, so expectations and SQL in this fixture
// must hold for both.
ZU_INSTANTIATE_BACKENDS(TradeDownloadTest);

} // namespace
