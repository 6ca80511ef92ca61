// The distribution download: purchase orders with their lines, products with their SKUs,
// cooperations with their product lines, distributors and item records, discounts, grades.
#include "DownloadFixture.h"
#include "FakeDistributor.h"

#include "db/DbTransaction.h"
#include "service/download/DownloadRun.h"
#include "service/download/FxDownload.h"

namespace {

// Serves both as the end of the order window and as the clock of a whole run, so both paths ask
// for 2024-03-03 12:00:00 to 2024-03-10 12:00:00.
const QDateTime kNow(QDate(2024, 3, 10), QTime(12, 0, 0));

// Tests fill the lists of fx, download, and then check three results: the stored rows, the lines
// logged on the host and the requests recorded by the platform. Most call one FxDownload method
// directly; those about options, order or user type go through a whole DownloadRun instead.
class FxDownloadTest : public DownloadFixture
{
protected:
    // Starts at page 1 and leaves the following pages to DownloadFxOrders. The result is false as
    // soon as one order could not be stored, even when the others were.
    bool downloadOrders(TPurchase_Status status = TPurchase_Status::PWAIT_SELLER_SEND_GOODS)
    {
        return FxDownload(*host).DownloadFxOrders(status, 1, kNow.addDays(-7), kNow);
    }
    // Takes no options itself: what runs is decided by the flags set on host->downloadOptions
    // beforehand.
    void runDownload()
    {
        DownloadRun run(*host);
        run.setClock([] { return kNow; });
        run.RunDownload(false);
    }
    QString errors() const { return host->texts(DownloadHost::Error).join('\n'); }
    // Rows come in the order of the query, so callers either sort in SQL or sort the result. A
    // NULL becomes an empty string here, so this helper can't tell the two apart.
    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery query = Sql::exec(db(), sql);
        while (query.next())
            values.append(Sql::value(query, 0).toString());
        return values;
    }

    // The replies are built from the current content of its lists, so a test changes a record
    // between two downloads to play a change on the platform.
    FakeDistributor fx{platform};
};

// The first download inserts, the second updates. The update must refresh what the platform owns,
// such as status, fee and logistics number, and leave alone what the client may have edited.
TEST_P(FxDownloadTest, AnOrderDownloadedTwiceKeepsTheClientsColumnsAndItsLinesTheirMarks)
{
    fx.orders = {FakeDistributor::order("F1", 2)};
    ASSERT_TRUE(downloadOrders()) << errors().toStdString();

    EXPECT_EQ(text("select fulladdress from fx_PurchaseOrder"),
              QStringLiteral("浙江省杭州市西湖区文三路1号"));
    EXPECT_EQ(text("select dbstatus from fx_SubPurchaseOrder where fenxiao_id='F1-1'"), "");
    // An empty string and NULL read the same as text, so this check is needed as well. The
    // difference matters in SQL: joining NULL with || makes the whole result NULL, which would
    // spoil the combined column read further down.
    EXPECT_FALSE(value("select dbstatus from fx_SubPurchaseOrder where fenxiao_id='F1-1'").isNull());
    EXPECT_EQ(host->startingWith(QStringLiteral("分销订单流水号")),
              QStringList({QStringLiteral("分销订单流水号:F1 POF1  WAIT_SELLER_SEND_GOODS")}));
    EXPECT_EQ(host->startingWith(QStringLiteral("　　　　　分销子订单流水号")).value(1),
              QStringLiteral("　　　　　分销子订单流水号:F1-2 LF1-2 WAIT_SELLER_SEND_GOODS"));

    // The client edits the receiver, memos and picking marks.
    exec("update fx_PurchaseOrder set "
         "supplier_memo='S',memo='M',phone='P',mobile_phone='MP',fulladdress='FA',"
         "zip='Z',distributor_username='DU',dbstatus='X'");
    // Marks both lines present so far. The third line, which arrives with the second download,
    // must start with an empty mark, while these two keep WAIT_PICKING.
    exec("update fx_SubPurchaseOrder set dbstatus='WAIT_PICKING'");
    FakePurchaseOrder &order = fx.orders[0];
    order.fields = withField(order.fields, "status", "WAIT_BUYER_CONFIRM_GOODS");
    order.fields = withField(order.fields, "total_fee", "130");
    order.fields = withField(order.fields, "logistics_id", "SF123");
    order.fields = withField(order.fields, "modified", "2024-03-02 09:00:00");
    // The platform's memo and, below, its phone change too, so the kept values "M" and "P" prove
    // that the update skips those columns and not merely that nothing new arrived.
    order.fields = withField(order.fields, "memo", QStringLiteral("新备注"));
    order.receiver = withField(order.receiver, "name", QStringLiteral("李四"));
    order.receiver = withField(order.receiver, "phone", "999");
    order.lines[0] = withField(order.lines[0], "distributor_payment", "54");
    // Price is written on insert only: the stored 30.25 must survive this 1, while the payment
    // changed just above goes through as 54.
    order.lines[0] = withField(order.lines[0], "price", "1");
    order.lines[0] = withField(order.lines[0], "status", "WAIT_BUYER_CONFIRM_GOODS");
    // Borrows the third line of a freshly built three-line order, which gives it the matching id
    // F1-3. It tests that an update of a known order can still insert a new line.
    order.lines.append(FakeDistributor::order("F1", 3).lines[2]);

    EXPECT_TRUE(downloadOrders()) << errors().toStdString();

    QSqlQuery row = Sql::exec(db(), "select * from fx_PurchaseOrder");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(Sql::value(row, "status").toString(), "WAIT_BUYER_CONFIRM_GOODS");
    EXPECT_DOUBLE_EQ(Sql::value(row, "total_fee").toDouble(), 130.0);
    EXPECT_EQ(Sql::value(row, "logistics_id").toString(), "SF123");
    EXPECT_EQ(Sql::value(row, "modified").toString(), "2024-03-02 09:00:00");
    EXPECT_EQ(Sql::value(row, "rece_name").toString(), QStringLiteral("李四"));
    // Each column was given its own value, so a column overwritten or swapped with another shows
    // up under its name.
    const QPair<const char *, const char *> kept[] = {
        {"supplier_memo", "S"},         {"memo", "M"},         {"phone", "P"},
        {"mobile_phone", "MP"},         {"fulladdress", "FA"}, {"zip", "Z"},
        {"distributor_username", "DU"}, {"dbstatus", "X"}};
    for (const auto &[name, stored] : kept)
        EXPECT_EQ(Sql::value(row, name).toString(), stored) << name;
    // A second row would mean that the repeated download inserted the order again.
    EXPECT_FALSE(row.next());

    EXPECT_EQ(column("select fenxiao_id || '/' || status || '/' || dbstatus from fx_SubPurchaseOrder "
                     "order by fenxiao_id"),
              QStringList({"F1-1/WAIT_BUYER_CONFIRM_GOODS/WAIT_PICKING",
                           "F1-2/WAIT_SELLER_SEND_GOODS/WAIT_PICKING", "F1-3/WAIT_SELLER_SEND_GOODS/"}));
    EXPECT_DOUBLE_EQ(
        value("select distributor_payment from fx_SubPurchaseOrder where fenxiao_id='F1-1'").toDouble(),
        54.0);
    EXPECT_DOUBLE_EQ(value("select price from fx_SubPurchaseOrder where fenxiao_id='F1-1'").toDouble(),
                     30.25);
}

// The enum names carry a leading P that the request must not have: PWAIT_SELLER_SEND_GOODS is sent
// as WAIT_SELLER_SEND_GOODS. Option 6 covers two statuses and sends one request for each, in the
// order listed.
TEST_P(FxDownloadTest, EachOrderOptionAsksForItsStatusesWithoutThePOverTheOptionsWindow)
{
    const struct
    {
        int option;
        QStringList statuses;
    } cases[] = {
        {6, {"WAIT_SELLER_SEND_GOODS", "TRADE_FOR_PAY"}},
        {7, {"WAIT_BUYER_CONFIRM_GOODS"}},
        {8, {"TRADE_FINISHED"}},
        {9, {"TRADE_CLOSED"}},
        {13, {"TRADE_REFUNDING"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        platform.clearCalls();
        host->downloadOptions = DownloadOptions();
        host->downloadOptions.flag(c.option) = true;

        runDownload();

        QStringList statuses;
        // No orders are set up, so each status ends after a single page and the collected statuses
        // can be compared one to one with the case.
        for (const QUrlQuery &query : platform.calls()) {
            EXPECT_EQ(FakePlatform::value(query, "method"), "taobao.fenxiao.orders.get");
            EXPECT_EQ(FakePlatform::value(query, "start_created"), "2024-03-03 12:00:00");
            EXPECT_EQ(FakePlatform::value(query, "end_created"), "2024-03-10 12:00:00");
            EXPECT_EQ(FakePlatform::value(query, "page_size"), "50");
            statuses.append(FakePlatform::value(query, "status"));
        }
        EXPECT_EQ(statuses, c.statuses);
    }
}

// An order whose line the database refuses is undone whole; the orders around it are kept.
TEST_P(FxDownloadTest, AnOrderWhoseLineBreaksAConstraintIsRolledBackAloneAndThePageGoesOn)
{
    // Makes the database itself refuse a line. F2's second line is given the tc_order_id of its
    // first, so the failure comes when the order and one of its lines have already been written.
    exec("create unique index ux_test_fx_line_item on fx_SubPurchaseOrder(tc_order_id)");
    fx.orders = {FakeDistributor::order("F1", 1), FakeDistributor::order("F2", 2),
                 FakeDistributor::order("F3", 1)};
    fx.orders[1].lines[1] = withField(fx.orders[1].lines[1], "tc_order_id", "TCF2-1");

    // One failed order is enough for a false result, although the page is finished and the closing
    // milestone is still logged.
    EXPECT_FALSE(downloadOrders());

    EXPECT_EQ(column("select fenxiao_id from fx_PurchaseOrder order by fenxiao_id"),
              QStringList({"F1", "F3"}));
    // F2-1 was acceptable by itself; its absence shows that the rollback takes back the lines
    // already stored and not just the refused one.
    EXPECT_EQ(column("select fenxiao_id from fx_SubPurchaseOrder order by fenxiao_id"),
              QStringList({"F1-1", "F3-1"}));
    EXPECT_EQ(host->texts(DownloadHost::Error).size(), 1);
    EXPECT_TRUE(host->hasLine(QStringLiteral("本次分销订单下载完成!"), DownloadHost::Milestone));
}

// A page that lists an order twice ends as if its rows had been stored one after the other: the
// first one inserts, the second one updates only what an update may change.
TEST_P(FxDownloadTest, AnOrderListedTwiceOnAPageIsInsertedThenUpdated)
{
    // The two versions differ in one column that an update changes, the status, and in ones it
    // must leave, the order's memo and the line's title. The stored row therefore mixes both: the
    // status of the second with the memo and title of the first.
    FakePurchaseOrder first = FakeDistributor::order("F1", 2);
    first.fields = withField(first.fields, "memo", QStringLiteral("首次"));
    first.lines[1] = withField(first.lines[1], "title", QStringLiteral("原名"));
    FakePurchaseOrder again = first;
    again.fields = withField(again.fields, "memo", QStringLiteral("再次"));
    again.fields = withField(again.fields, "status", "WAIT_BUYER_CONFIRM_GOODS");
    again.lines[1] = withField(again.lines[1], "status", "WAIT_BUYER_CONFIRM_GOODS");
    again.lines[1] = withField(again.lines[1], "title", QStringLiteral("改名"));
    // F2 stands between the two copies, so the repeat has to be recognised across the page and not
    // only next to its first copy.
    fx.orders = {first, FakeDistributor::order("F2", 1), again};

    EXPECT_TRUE(downloadOrders()) << errors().toStdString();

    EXPECT_EQ(column("select fenxiao_id || '/' || status || '/' || memo from fx_PurchaseOrder order by fenxiao_id"),
              QStringList({QStringLiteral("F1/WAIT_BUYER_CONFIRM_GOODS/首次"),
                           QStringLiteral("F2/WAIT_SELLER_SEND_GOODS/买家备注")}));
    // The other lines have no title set by the test, and a NULL title would turn the whole joined
    // text into NULL; coalesce keeps their id and status readable.
    EXPECT_EQ(column("select fenxiao_id || '/' || status || '/' || coalesce(title,'') from fx_SubPurchaseOrder "
                     "order by fenxiao_id"),
              QStringList({QStringLiteral("F1-1/WAIT_SELLER_SEND_GOODS/"),
                           QStringLiteral("F1-2/WAIT_BUYER_CONFIRM_GOODS/原名"),
                           QStringLiteral("F2-1/WAIT_SELLER_SEND_GOODS/")}));
}

// 51 orders are one more than a page holds: 50 on the first page and F051 alone on the second, so
// the second page must be both requested and stored.
TEST_P(FxDownloadTest, OrdersPageByFiftyAndAnOrderWithoutReceiverHasEmptyAddressColumns)
{
    // The number is padded to three digits, from F001 to F051.
    for (int n = 1; n <= 51; ++n)
        fx.orders.append(FakeDistributor::order(QStringLiteral("F%1").arg(n, 3, 10, QLatin1Char('0')), 1));
    fx.orders[50].receiver.clear();

    EXPECT_TRUE(downloadOrders()) << errors().toStdString();

    EXPECT_EQ(pagesOf("taobao.fenxiao.orders.get"), QStringList({"1", "2"}));
    EXPECT_EQ(host->startingWith(QStringLiteral("正在下载分销订单")),
              QStringList({QStringLiteral("正在下载分销订单.第1页,共2页"),
                           QStringLiteral("正在下载分销订单.第2页,共2页")}));
    EXPECT_EQ(count("from fx_PurchaseOrder"), 51);
    // The bare "|" also proves that the address columns hold empty strings: a NULL in either one
    // would make the joined value NULL.
    EXPECT_EQ(text("select rece_name || '|' || fulladdress from fx_PurchaseOrder where fenxiao_id='F051'"),
              "|");
}

// A product without SKUs still needs a row in fx_Sku, so it gets one whose id is the product id
// and whose prices, outer id and quantity come from the product itself. P1 has two SKUs and gets
// just those two rows.
TEST_P(FxDownloadTest, ProductsGetOneSkuRowEachAndOneOfTheirOwnWithoutProperties)
{
    fx.products = {FakeDistributor::product("P1", 2), FakeDistributor::product("P2", 0)};

    EXPECT_TRUE(FxDownload(*host).DownloadFxProducts(1)) << errors().toStdString();

    EXPECT_EQ(
        column("select pid || '/' || id || '/' || name from fx_Sku order by pid, id"),
        QStringList({QStringLiteral("P1/P101/颜色:色1"), QStringLiteral("P1/P102/颜色:色2"), "P2/P2/"}));
    QSqlQuery own = Sql::exec(db(), "select * from fx_Sku where id='P2'");
    ASSERT_TRUE(own.next());
    EXPECT_EQ(Sql::value(own, "properties").toString(), "");
    EXPECT_DOUBLE_EQ(Sql::value(own, "standard_price").toDouble(), 99.9);
    EXPECT_DOUBLE_EQ(Sql::value(own, "dealer_cost_price").toDouble(), 45.5);
    EXPECT_EQ(Sql::value(own, "outer_id").toString(), "OUTP2");
    EXPECT_EQ(Sql::value(own, "quantity").toInt(), 7);
    EXPECT_EQ(count("from fx_Product where nick='owner'"), 2);
    EXPECT_EQ(value("select have_invoice from fx_Product where pid='P1'").toInt(), 1);
    // P2 has no indented SKU line: the row made from the product itself is stored without being
    // logged.
    EXPECT_EQ(host->texts(DownloadHost::Progress),
              QStringList({QStringLiteral("正在下载【产品列表】.第1页,共1页"), QStringLiteral("P1 产品P1"),
                           QStringLiteral("              P101 颜色:色1"),
                           QStringLiteral("              P102 颜色:色2"), QStringLiteral("P2 产品P2")}));
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次【产品列表】下载完成!"));
}

// The commodity code is set on the client's side and must outlast a new download, while the
// quantity next to it is refreshed. Both kinds of row are covered: a real SKU, P101, and P2's own
// row.
TEST_P(FxDownloadTest, AMappedSkuKeepsItsCommodityAndTheProductItsTradeType)
{
    fx.products = {FakeDistributor::product("P1", 1), FakeDistributor::product("P2", 0)};
    ASSERT_TRUE(FxDownload(*host).DownloadFxProducts(1)) << errors().toStdString();
    exec("update fx_Sku set commodity_code='20001001' where id='P101'");
    exec("update fx_Sku set commodity_code='20002001' where id='P2'");
    fx.products[0].skus[0] = withField(fx.products[0].skus[0], "quantity", "40");
    // The trade type is written on insert only, so the first value, AGENT, has to remain.
    fx.products[0].fields = withField(fx.products[0].fields, "trade_type", "DEALER");
    fx.products[1].fields = withField(fx.products[1].fields, "quantity", "41");

    EXPECT_TRUE(FxDownload(*host).DownloadFxProducts(1)) << errors().toStdString();

    EXPECT_EQ(column("select id || '/' || commodity_code || '/' || quantity from fx_Sku order by id"),
              QStringList({"P101/20001001/40", "P2/20002001/41"}));
    EXPECT_EQ(text("select trade_type from fx_Product where pid='P1'"), "AGENT");
}

TEST_P(FxDownloadTest, AFailingSkuRequestIsARedLineAndTheNextProductFollows)
{
    fx.products = {FakeDistributor::product("P1", 1), FakeDistributor::product("P2", 1)};
    // Only the SKU request for P1 gets the error; P2's request has the same method but a different
    // product_id and is answered normally.
    platform.replyWhen(
        "taobao.fenxiao.product.skus.get",
        [](const QUrlQuery &query) { return FakePlatform::value(query, "product_id") == "P1"; },
        Xml::error(7, "App Call Limited"));

    FxDownload(*host).DownloadFxProducts(1);

    EXPECT_EQ(host->texts(DownloadHost::Error).size(), 1);
    EXPECT_TRUE(host->texts(DownloadHost::Error).value(0).startsWith("taobao.fenxiao.product.skus.get"));
    EXPECT_EQ(column("select pid from fx_Product order by pid"), QStringList({"P1", "P2"}));
    // P1 is stored without any SKU row. A failed request is not treated like a product without
    // SKUs, which would have left a row with the id P1.
    EXPECT_EQ(column("select id from fx_Sku order by id"), QStringList({"P201"}));
    EXPECT_TRUE(host->hasLine(QStringLiteral("本次【产品列表】下载完成!"), DownloadHost::Milestone));
}

// A cooperation's product lines arrive as one comma-separated list and are stored as one row per
// entry. Empty entries are skipped, and neither a long list nor a long single id may lose
// characters.
TEST_P(FxDownloadTest, ProductLinesAreStoredOnceEachAndNeverCut)
{
    const QString longId = QString(200, QLatin1Char('7'));
    QStringList many;
    // Forty ids of six characters and 39 commas make 279 characters, so the list passes 250 even
    // before the 200-character id is added.
    for (int n = 0; n < 40; ++n)
        many.append(QStringLiteral("5000%1").arg(n, 2, 10, QLatin1Char('0')));
    const struct
    {
        const char *name;
        QString list;
        QStringList stored;
    } cases[] = {
        {"an empty entry in the middle", "1,2,,3", {"1", "2", "3"}},
        {"a list over 250 characters", many.join(',') + "," + longId, many + QStringList{longId}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use cooperation C1, so rows of the first would otherwise be counted in the
        // second.
        exec("delete from fx_product_line");
        fx.cooperations = {
            {{{"cooperate_id", "C1"}, {"distributor_id", "D1"}, {"product_line", c.list}}, {}}};
        // The second pass meets the rows of the first and must not add them again.
        for (int run = 0; run < 2; ++run)
            EXPECT_TRUE(FxDownload(*host).DownloadFxCooperations(1)) << errors().toStdString();

        QStringList stored = column("select ProductCat_id from fx_product_line where cooperate_id='C1'");
        QStringList expected = c.stored;
        // The query sets no order, so both lists are sorted and only their content is compared.
        stored.sort();
        expected.sort();
        EXPECT_EQ(stored, expected);
    }
}

// A repeated download refreshes the grade, here from 3 to 4, and the payways, but keeps the status
// of the first one: NORMAL stays although END arrives.
TEST_P(FxDownloadTest, ACooperationKeepsItsPartiesAndListsItsPayways)
{
    fx.cooperations = {{{{"cooperate_id", "C1"},
                         {"distributor_id", "D1"},
                         {"distributor_nick", "dist"},
                         {"status", "NORMAL"},
                         {"grade_id", "3"},
                         {"start_date", "2024-01-01 00:00:00"}},
                        {"ALIPAY", "OFFTRANSFER"}}};
    ASSERT_TRUE(FxDownload(*host).DownloadFxCooperations(1)) << errors().toStdString();
    fx.cooperations[0].fields = withField(fx.cooperations[0].fields, "status", "END");
    fx.cooperations[0].fields = withField(fx.cooperations[0].fields, "grade_id", "4");
    // One payway is dropped to show that the stored list is replaced and not extended. Each entry
    // is followed by a comma, so a single one is stored as "ALIPAY,".
    fx.cooperations[0].payways = {"ALIPAY"};

    EXPECT_TRUE(FxDownload(*host).DownloadFxCooperations(1)) << errors().toStdString();

    EXPECT_EQ(text("select status || '/' || grade_id || '/' || auth_payway from fx_Cooperation"),
              "NORMAL/4/ALIPAY,");
    // Without down_17_1 no distributor is asked for.
    EXPECT_TRUE(platform.calls("taobao.fenxiao.distributors.get").isEmpty());
}

TEST_P(FxDownloadTest, WithDistributorsACooperationBringsItsDistributorAndAllItsItemRecords)
{
    host->downloadOptions.down_17_1 = true;
    fx.cooperations = {
        {{{"cooperate_id", "C1"}, {"distributor_id", "D1"}, {"distributor_nick", "dist"}}, {}}};
    fx.distributors = {{{"distributor_id", "D1"}, {"distributor_name", "dist"}, {"level", "2"}}};
    // With 20 records to a page, 45 records take three requests: 20, 20 and 5.
    for (int n = 1; n <= 45; ++n)
        fx.itemRecords["D1"].append({{"distributor_id", "D1"},
                                     {"product_id", QStringLiteral("P%1").arg(n)},
                                     {"item_id", QStringLiteral("I%1").arg(n)}});

    EXPECT_TRUE(FxDownload(*host).DownloadFxCooperations(1)) << errors().toStdString();

    EXPECT_EQ(pagesOf("taobao.fenxiao.distributor.items.get"), QStringList({"1", "2", "3"}));
    const QUrlQuery first = platform.calls("taobao.fenxiao.distributor.items.get").value(0);
    EXPECT_FALSE(first.hasQueryItem("product_id")); // an empty product id is not sent
    EXPECT_EQ(FakePlatform::value(first, "page_size"), "20");
    EXPECT_EQ(count("from fx_ItemRecord where distributor_id='D1' and nick='owner'"), 45);
    EXPECT_EQ(value("select level from fx_Distributor where distributor_id='D1'").toInt(), 2);
    EXPECT_EQ(host->startingWith(QStringLiteral("正在下载【查询商品下载记录】")).size(), 3);
    // The item records are fetched as part of a cooperation, so they log a line for each page but
    // no closing line of their own. The distributor step does log one, and the cooperation's
    // closing line comes last because it encloses both.
    EXPECT_TRUE(host->startingWith(QStringLiteral("本次【查询商品下载记录】")).isEmpty());
    EXPECT_TRUE(host->hasLine(QStringLiteral("本次【分销商信息】下载完成!"), DownloadHost::Milestone));
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次【合作分销关系】下载完成!"));
}

// The master data depends on the user type in the first reply. Type 1, a missing user and text
// that isn't a number are all handled alike: the distribution step ends there and the run carries
// on to its normal end.
TEST_P(FxDownloadTest, OnlyUserTypeTwoFetchesTheMasterDataAndTheRunGoesOnEitherWay)
{
    const struct
    {
        const char *name;
        QString userType; // null: no login_user element
        bool masterData;
    } cases[] = {
        {"type 2", "2", true},
        {"type 1", "1", false},
        {"no user", QString(), false},
        {"not a number", "x", false},
    };
    fx.productCats = {{{"id", "1"}, {"name", QStringLiteral("产品线")}, {"product_num", "3"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform.clearCalls();
        host->lines.clear();
        host->downloadOptions = DownloadOptions();
        host->downloadOptions.down_17 = true;
        host->downloadOptions.down_16 = true; // the step after it
        fx.userType = c.userType;

        runDownload();

        QStringList methods = platform.methods();
        // The user request is taken off first because it is sent in every case; what remains shows
        // whether the master data followed.
        EXPECT_EQ(methods.takeFirst(), "taobao.fenxiao.login.user.get");
        if (c.masterData) {
            // No discounts or cooperations are set up, so no requests for details or distributors
            // come between these five.
            EXPECT_EQ(methods.mid(0, 5),
                      QStringList({"taobao.fenxiao.discounts.get", "taobao.fenxiao.productcats.get",
                                   "taobao.fenxiao.products.get", "taobao.fenxiao.cooperation.get",
                                   "taobao.fenxiao.grades.get"}));
        } else {
            for (const QString &method : methods)
                EXPECT_FALSE(method.startsWith("taobao.fenxiao.")) << method.toStdString();
        }
        EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次下载完成"));
    }
    EXPECT_EQ(count("from fx_ProductCat"), 1);
}

// The same discount and detail ids arrive twice with a new value and target name. One row with the
// new content shows that the detail was found by its ids and updated.
TEST_P(FxDownloadTest, ADiscountDetailDownloadedAgainIsUpdatedInPlace)
{
    fx.discounts = {{{"discount_id", "D1"}, {"name", QStringLiteral("折扣")}}};
    fx.discountDetails["D1"] = {{{"detail_id", "X1"}, {"discount_value", "80"}, {"target_name", "A"}}};
    ASSERT_TRUE(FxDownload(*host).DownloadFxDiscounts()) << errors().toStdString();
    fx.discountDetails["D1"] = {{{"detail_id", "X1"}, {"discount_value", "75"}, {"target_name", "B"}}};

    EXPECT_TRUE(FxDownload(*host).DownloadFxDiscounts()) << errors().toStdString();

    EXPECT_EQ(
        column("select discount_id || '/' || detail_id || '/' || discount_value || '/' || target_name "
               "from fx_discount_detail"),
        QStringList({"D1/X1/75/B"}));
    EXPECT_EQ(count("from fx_discount where nick='owner'"), 1);
    // The calls of both downloads are still recorded. The first is the list of discounts, and the
    // second is the detail request of the first download, sent to the same method with an id
    // added.
    const QUrlQuery detail = platform.calls("taobao.fenxiao.discounts.get").value(1);
    EXPECT_EQ(FakePlatform::value(detail, "discount_id"), "D1");
    EXPECT_EQ(FakePlatform::value(detail, "ext_fields"), "DETAIL");
    // The first four lines belong to the first download. The detail step starts and ends inside
    // the list step, so its two lines lie between the outer ones.
    EXPECT_EQ(host->texts().mid(0, 4), QStringList({QStringLiteral("正在下载【获取折扣信息】..."),
                                                    QStringLiteral("正在下载【获取折扣详细信息】..."),
                                                    QStringLiteral("本次【获取折扣详细信息】下载完成!"),
                                                    QStringLiteral("本次【获取折扣信息】下载完成!")}));
}

TEST_P(FxDownloadTest, ProductLinesAndGradesAreUpdatedByTheirKeys)
{
    fx.productCats = {{{"id", "1"}, {"retail_low_percent", "80.456"}, {"name", "A"}, {"product_num", "3"}}};
    fx.grades = {{{"grade_id", "5"}, {"name", "G"}}};
    FxDownload first(*host);
    // The && skips the grades when the product lines fail, so the assertion also guarantees that
    // both tables are filled before the second round.
    ASSERT_TRUE(first.DownloadFxProductCats() && first.DownloadFxGrades()) << errors().toStdString();
    fx.productCats = {{{"id", "1"}, {"retail_low_percent", "70"}, {"name", "B"}, {"product_num", "9"}}};
    fx.grades = {{{"grade_id", "5"}, {"name", "H"}}};

    // A new object holds nothing from the first round, so the existing rows have to be found in
    // the database by their keys.
    FxDownload second(*host);
    EXPECT_TRUE(second.DownloadFxProductCats() && second.DownloadFxGrades()) << errors().toStdString();

    EXPECT_EQ(text("select name || '/' || product_num from fx_ProductCat"), "B/3");
    EXPECT_DOUBLE_EQ(value("select retail_low_percent from fx_ProductCat").toDouble(), 70.0);
    EXPECT_EQ(text("select name from fx_grade where grade_id=5 and nick='owner'"), "H");
    EXPECT_TRUE(host->hasLine(QStringLiteral("本次【分销商等级】下载完成!"), DownloadHost::Milestone));
}

// The stop button pressed while the second product's SKUs are requested: that product is the last
// one written, no further page is asked for and no end line follows.
TEST_P(FxDownloadTest, AStopMidPageWritesNothingMore)
{
    for (int n = 1; n <= 25; ++n)
        fx.products.append(
            FakeDistributor::product(QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0')), 1));
    // The hook runs before the request goes out, so the flag is raised when P02 has already been
    // read from the page but its SKUs have not. This relies on the product id being the first
    // parameter of the SKU request.
    host->beforeCall = [this](const QString &method, const Tapi_params &params) {
        if (method == "taobao.fenxiao.product.skus.get" && params.value(0).value == "P02")
            host->stop = true;
    };

    FxDownload(*host).DownloadFxProducts(1);

    EXPECT_EQ(column("select pid from fx_Product order by pid"), QStringList({"P01", "P02"}));
    // P02 is stored without its SKU P0201, and P03 to P25 leave no trace at all.
    EXPECT_EQ(column("select id from fx_Sku"), QStringList({"P0101"}));
    EXPECT_EQ(pagesOf("taobao.fenxiao.products.get"), QStringList({"1"}));
    // The closing lines begin with this prefix, so an empty result means that a stopped download
    // doesn't report itself as complete.
    EXPECT_TRUE(host->startingWith(QStringLiteral("本次")).isEmpty());
}

// A record's own requests (SKUs, details, distributors, item records) all come before its page's
// transaction.
TEST_P(FxDownloadTest, NoRequestIsAwaitedInsideATransaction)
{
    host->downloadOptions.down_17 = true;
    host->downloadOptions.down_17_1 = true;
    fx.orders = {FakeDistributor::order("F1", 2)};
    fx.products = {FakeDistributor::product("P1", 2), FakeDistributor::product("P2", 0)};
    fx.discounts = {{{"discount_id", "D1"}}};
    fx.discountDetails["D1"] = {{{"detail_id", "X1"}}};
    fx.cooperations = {
        {{{"cooperate_id", "C1"}, {"distributor_id", "D1"}, {"distributor_nick", "dist"}}, {}}};
    fx.itemRecords["D1"] = {{{"distributor_id", "D1"}, {"product_id", "P1"}}};
    bool insideTransaction = false;
    host->beforeCall = [&](const QString &, const Tapi_params &) {
        // Once true, the value stays true, so a single request sent inside a transaction is enough
        // to fail the test even if later ones are sent outside.
        insideTransaction = insideTransaction || DbTransaction::isActive(db());
    };

    host->downloadOptions.down_6 = true;
    runDownload();

    // The count shows that the hook saw every kind of request: two for orders, one for the user,
    // two for discounts, two for SKUs, and one each for product lines, products, cooperations,
    // distributors, item records and grades.
    EXPECT_EQ(platform.calls().size(), 13) << platform.methods().join(' ').toStdString();
    EXPECT_FALSE(insideTransaction);
    // Two SKUs of P1 and the row P2 gets for itself.
    EXPECT_EQ(count("from fx_Sku"), 3);
    EXPECT_EQ(count("from fx_ItemRecord"), 1);
    EXPECT_EQ(count("from fx_discount_detail"), 1);
}

// Product lines are taken only while the stop flag is clear.
TEST_P(FxDownloadTest, SavingProductLinesAfterAStopWritesNone)
{
    host->stop = true;
    FxDownload(*host).SaveFxProductLines(QStringLiteral("C1"), QStringLiteral("1,2,3"));
    EXPECT_EQ(count("from fx_product_line"), 0);

    // The same call with the flag cleared writes all three lines, which shows that the flag alone
    // held them back before.
    host->stop = false;
    EXPECT_TRUE(FxDownload(*host).SaveFxProductLines(QStringLiteral("C1"), QStringLiteral("1,2,3")));
    EXPECT_EQ(count("from fx_product_line where cooperate_id='C1'"), 3);
}

ZU_INSTANTIATE_BACKENDS(FxDownloadTest);

} // namespace
