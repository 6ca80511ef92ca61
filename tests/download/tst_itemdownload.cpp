// Items, SKUs, property values and categories, and the goods and commodity rows of the owner's items.
#include "DownloadFixture.h"

#include "service/download/ItemDownload.h"
#include "db/MasterCodes.h"
#include "service/download/MasterDataRows.h"

namespace {

// Runs ItemDownload against a fake shop and then reads back what it left in the database, the
// request list and the host's lines. A test fills the shop, calls a download and queries the
// mirror tables tb_item and tb_sku, the master tables zu_goods and zu_commodity, and the counters
// in zu_tables. Codes build on each other: the zu_goods counter yields a goods code, and a counter
// kept under that goods code numbers its commodities. Tests that download twice rely on the first
// run's rows being in place, so their order of calls matters. The plain tests at the end check the
// code and text rules without a database.
class ItemDownloadTest : public DownloadFixture
{
protected:
    // Each call builds a new ItemDownload, so a second download in a test starts with no state
    // left in the object and finds earlier codes through the database.
    bool downloadItems()
    {
        ItemDownload items(*host);
        return items.DownloadItems(0, 1);
    }
    QString skuCode(const QString &skuId)
    {
        return text(QStringLiteral("select commodity_code from tb_sku where sku_id=:id"), {{"id", skuId}});
    }
    // Joined error lines are streamed into failing checks, so a download that returns false also
    // shows what the host was told.
    QString errors() const { return host->texts(DownloadHost::Error).join('\n'); }
};

// The item's nick decides whether master data is made: an item of "other" is still mirrored into
// tb_item and tb_sku, but both code columns stay empty.
TEST_P(ItemDownloadTest, AnItemOfAnotherNickCreatesNoMasterDataRows)
{
    shop.onsale = {FakeShop::itemWithSkus("1001", 2, QStringLiteral("other"))};

    EXPECT_TRUE(downloadItems()) << errors().toStdString();

    EXPECT_EQ(count(QStringLiteral("from zu_goods")), 0);
    EXPECT_EQ(count(QStringLiteral("from zu_commodity")), 0);
    // Not even a counter row may appear, so an item of another nick uses up no goods number.
    EXPECT_EQ(count(QStringLiteral("from zu_tables where table_name='zu_goods'")), 0);
    EXPECT_EQ(value(QStringLiteral("select goods_code from tb_item where num_iid='1001'")),
              QVariant(QString("")));
    // In SQL a null is not equal to '', so a count of 2 also proves that the codes are empty
    // strings and not nulls.
    EXPECT_EQ(count(QStringLiteral("from tb_sku where num_iid='1001' and commodity_code=''")), 2);
}

TEST_P(ItemDownloadTest, TheOwnersNewItemCreatesGoodsAndCommodityRows)
{
    shop.onsale = {FakeShop::itemWithSkus("1001", 2)};

    EXPECT_TRUE(downloadItems()) << errors().toStdString();

    const QSqlQuery goods = Sql::exec(db(), QStringLiteral("select * from zu_goods"));
    // next() moves the cursor and is not const, hence the copy of the const query.
    QSqlQuery row = goods;
    ASSERT_TRUE(row.next());
    // With no counter row yet, the first number is 1, which gives 20001.
    EXPECT_EQ(Sql::value(row, "goods_code").toString(), "20001");
    EXPECT_EQ(Sql::value(row, "goods_name").toString(), QStringLiteral("宝贝1001"));
    EXPECT_EQ(Sql::value(row, "units").toString(), QStringLiteral("件"));
    EXPECT_DOUBLE_EQ(Sql::value(row, "price").toDouble(), 19.9);
    EXPECT_EQ(Sql::value(row, "group_id").toInt(), 1);
    EXPECT_EQ(Sql::value(row, "brand_id").toInt(), 1);
    EXPECT_DOUBLE_EQ(Sql::value(row, "input_tax").toDouble(), 0.17);
    // Two SKUs share one goods row; a second row here would mean that goods were made per SKU.
    EXPECT_FALSE(row.next());

    EXPECT_EQ(text(QStringLiteral("select goods_code from tb_item where num_iid='1001'")), "20001");
    // The commodity code is the goods code followed by the SKU's three-digit number within it: the
    // first SKU gets 20001 and 001, the second 20001 and 002.
    EXPECT_EQ(skuCode("100101"), "20001001");
    EXPECT_EQ(skuCode("100102"), "20001002");
    // The SKU's names 蓝色:XL are split at the colon, the front going to color and the rest to
    // style.
    EXPECT_EQ(text(QStringLiteral(
                  "select color || '/' || style from zu_commodity where commodity_code='20001002'")),
              QStringLiteral("蓝色/XL"));
    EXPECT_EQ(text(QStringLiteral("select bar from zu_commodity where commodity_code='20001001'")),
              "SKU100101");
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("select sales_price from zu_commodity where commodity_code='20001001'"))
            .toDouble(),
        11.5);
    // The row is keyed by the SKU's full property string, with its pairs joined by a semicolon;
    // the names of both pairs are stored in one text in the same order.
    EXPECT_EQ(
        text(QStringLiteral("select pvs_name from tb_properties where pvs_id='1627207:28341;20509:28315'")),
        QStringLiteral("红色:XL"));
    // The key "empty" is what tb_sku.properties holds for an item without SKUs, and its name row
    // exists even though this item has SKUs.
    EXPECT_EQ(text(QStringLiteral("select pvs_name from tb_properties where pvs_id='empty'")),
              QStringLiteral("无"));
    EXPECT_EQ(text(QStringLiteral("select name from tb_cid where cid='50010850'")),
              QStringLiteral("类目50010850"));
    // The first progress line is skipped; the three after it are the item and its SKUs, indented
    // below it in their order.
    EXPECT_EQ(host->texts(DownloadHost::Progress).mid(1, 3),
              QStringList({QStringLiteral("1001 宝贝1001"), QStringLiteral("              100101 红色:XL"),
                           QStringLiteral("              100102 蓝色:XL")}));
}

// Since tb_sku has a row even for an item without SKUs, the item id serves as sku_id and the
// quantity, price and outer id are the item's own. The commodity gets number 001 under the new
// goods code, and its bar is the outer id.
TEST_P(ItemDownloadTest, AnItemWithoutSkusGetsOneSkuRowKeyedByItsId)
{
    shop.onsale = {FakeShop::item("1001")};

    EXPECT_TRUE(downloadItems()) << errors().toStdString();

    QSqlQuery sku = Sql::exec(db(), QStringLiteral("select * from tb_sku"));
    ASSERT_TRUE(sku.next());
    EXPECT_EQ(Sql::value(sku, "sku_id").toString(), "1001");
    EXPECT_EQ(Sql::value(sku, "num_iid").toString(), "1001");
    EXPECT_EQ(Sql::value(sku, "properties").toString(), "empty");
    EXPECT_EQ(Sql::value(sku, "quantity").toInt(), 3);
    EXPECT_DOUBLE_EQ(Sql::value(sku, "price").toDouble(), 19.9);
    EXPECT_EQ(Sql::value(sku, "outer_id").toString(), "OUT1001");
    EXPECT_EQ(Sql::value(sku, "commodity_code").toString(), "20001001");
    // Exactly one row is made; later downloads can find it again by the item id.
    EXPECT_FALSE(sku.next());
    EXPECT_EQ(text(QStringLiteral("select sku_id || '/' || num_iid || '/' || bar from zu_commodity")),
              "1001/1001/OUT1001");
}

// Whether a SKU is mapped again depends on its code being empty: a filled code is left alone even
// if it names no commodity, as MANUAL does here, while the other columns are still refreshed.
TEST_P(ItemDownloadTest, ASecondDownloadKeepsAManualSkuMapping)
{
    shop.onsale = {FakeShop::itemWithSkus("1001", 2)};
    ASSERT_TRUE(downloadItems()) << errors().toStdString();
    exec(QStringLiteral("update tb_sku set commodity_code='MANUAL' where sku_id='100101'"));
    exec(QStringLiteral("update tb_sku set commodity_code='' where sku_id='100102'"));
    // This is the price of SKU 100101, the one mapped by hand, so the same row shows both a kept
    // code and a changed price.
    shop.onsale[0].skus[0].price = QStringLiteral("99.999");
    shop.onsale[0].title = QStringLiteral("新标题");

    EXPECT_TRUE(downloadItems()) << errors().toStdString();

    EXPECT_EQ(skuCode("100101"), "MANUAL");
    EXPECT_EQ(skuCode("100102"), "20001002"); // an unmapped SKU is mapped again to its commodity
    // The price is rounded to two decimals, not cut: 99.999 becomes 100.00, where cutting would
    // give 99.99.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select price from tb_sku where sku_id='100101'")).toDouble(),
                     100.0);
    // The known item keeps its one goods row, which takes the new title; the two commodities are
    // reused as well, so no code is spent on the second run.
    EXPECT_EQ(count(QStringLiteral("from zu_goods")), 1);
    EXPECT_EQ(text(QStringLiteral("select goods_name from zu_goods")), QStringLiteral("新标题"));
    EXPECT_EQ(count(QStringLiteral("from zu_commodity")), 2);
}

// A page of known and new items ends as the items one after the other leave it: the known item
// keeps its codes under its new title and colours, the new ones take the counter's next codes in
// the page's order, the item without SKUs a commodity of its own.
TEST_P(ItemDownloadTest, APageOfKnownAndNewItemsTakesTheCodesInThePagesOrder)
{
    // This first run leaves the goods counter at 1 and gives item 1001 the code 20001.
    shop.onsale = {FakeShop::itemWithSkus("1001", 2)};
    ASSERT_TRUE(downloadItems()) << errors().toStdString();
    // The known item stands between two new ones, so a number wrongly spent on it would push 1003
    // to 20004.
    shop.onsale = {FakeShop::itemWithSkus("1002", 2), FakeShop::itemWithSkus("1001", 2),
                   FakeShop::item("1003")};
    shop.onsale[1].title = QStringLiteral("新标题");
    // The platform renamed the values of the second SKUs' properties.
    for (FakeItem &item : shop.onsale)
        for (FakeSku &sku : item.skus)
            if (sku.skuId.endsWith(QLatin1String("02")))
                sku.aliases = {QStringLiteral("绿色"), QStringLiteral("L")};

    EXPECT_TRUE(downloadItems()) << errors().toStdString();

    // Joins code and name in one text, so a single comparison checks that both belong to the same
    // item.
    const auto goods = [&](const char *numIid) {
        return text(QStringLiteral("select goods_code || '/' || goods_name from zu_goods where num_iid=:id"),
                    {{"id", QString::fromLatin1(numIid)}});
    };
    // The counter stood at 1: item 1002 comes first on the page and takes 2, item 1001 takes none,
    // and item 1003 takes 3.
    EXPECT_EQ(goods("1002"), QStringLiteral("20002/宝贝1002"));
    EXPECT_EQ(goods("1001"), QStringLiteral("20001/新标题"));
    EXPECT_EQ(goods("1003"), QStringLiteral("20003/宝贝1003"));
    EXPECT_EQ(text(QStringLiteral("select goods_code from tb_item where num_iid='1002'")), "20002");
    // Expected code and colours per SKU. The 001 and 002 endings start again under each goods
    // code, and the SKUs of the known item keep their codes while their names change.
    const struct
    {
        const char *skuId;
        const char *code;
        const char *colourAndStyle;
    } skus[] = {{"100201", "20002001", "红色/XL"}, {"100202", "20002002", "绿色/L"},
                {"100101", "20001001", "红色/XL"}, {"100102", "20001002", "绿色/L"},
                {"1003", "20003001", nullptr}};
    for (const auto &sku : skus) {
        SCOPED_TRACE(sku.skuId);
        EXPECT_EQ(skuCode(QString::fromLatin1(sku.skuId)), QString::fromLatin1(sku.code));
        // A null entry marks the item without SKUs, for which only the code is compared.
        if (sku.colourAndStyle) {
            EXPECT_EQ(text(QStringLiteral("select color || '/' || style from zu_commodity "
                                          "where commodity_code=:code"),
                           {{"code", QString::fromLatin1(sku.code)}}),
                      QString::fromUtf8(sku.colourAndStyle));
        }
    }
    // Two commodities each for 1001 and 1002 and one for 1003; those of 1001 were made by the
    // first run and are not doubled.
    EXPECT_EQ(count(QStringLiteral("from zu_commodity")), 5);
    // The ids in the key did not change, only their names, so the existing row must be
    // overwritten; a row written once and then left would still say 蓝色:XL.
    EXPECT_EQ(text(QStringLiteral(
                  "select pvs_name from tb_properties where pvs_id='1627207:28342;20509:28315'")),
              QStringLiteral("绿色:L"));
    // Reads a counter by its key, which is either the table name zu_goods or a goods code.
    const auto counter = [&](const char *key) {
        return value(QStringLiteral("select num from zu_tables where table_name=:key"),
                     {{"key", QString::fromLatin1(key)}})
            .toInt();
    };
    EXPECT_EQ(counter("zu_goods"), 3);
    // The counter of 20001 stays at 2 because the second run made no new commodity for it.
    EXPECT_EQ(counter("20001"), 2);
    EXPECT_EQ(counter("20002"), 2);
    EXPECT_EQ(counter("20003"), 1);
}

// A code is checked against the existing rows before it is used, since rows can hold codes that
// the counters know nothing of.
TEST_P(ItemDownloadTest, CodesAlreadyTakenAreSkipped)
{
    // There is no counter row, so number 1 comes first; its code 20001 belongs to this row and the
    // download moves on to 20002.
    exec(QStringLiteral("insert into zu_goods(goods_code,goods_name,group_id,brand_id,num_iid) "
                        "values('20001','手工录入',1,1,'777')"));
    // The first commodity code under 20002 is taken too, so the SKU ends with 20002002 instead of
    // 20002001.
    exec(QStringLiteral("insert into zu_commodity(commodity_code,goods_code,num_iid,sku_id) "
                        "values('20002001','20002','888','888')"));
    shop.onsale = {FakeShop::itemWithSkus("1001", 1)};

    EXPECT_TRUE(downloadItems()) << errors().toStdString();

    EXPECT_EQ(text(QStringLiteral("select goods_code from tb_item where num_iid='1001'")), "20002");
    EXPECT_EQ(skuCode("100101"), "20002002");
    // The counter stores the number finally used, 2, so the next item does not try the taken code
    // again.
    EXPECT_EQ(value(QStringLiteral("select num from zu_tables where table_name='zu_goods'")).toInt(), 2);
}

// The goods row and the commodity rows of an item are made together: when one of them fails, all
// are undone and the item and its SKUs are mirrored with empty codes.
TEST_P(ItemDownloadTest, AFailedMasterDataRowLeavesTheItemMirroredWithEmptyCodes)
{
    // A unique index makes one chosen insert fail. In the first case the existing goods row
    // already has the item's name. In the second the existing bar equals that of the second SKU,
    // so the goods row and the first commodity row are already written when the failure comes and
    // have to be undone.
    const struct
    {
        const char *name;
        const char *index;
        const char *existing;
        int goodsRows; // the existing row only
        int commodityRows;
    } cases[] = {
        {"the goods row fails", "create unique index ux_test on zu_goods(goods_name)",
         "insert into zu_goods(goods_code,goods_name,group_id,brand_id,num_iid) "
         "values('29999','宝贝1001',1,1,'7')",
         1, 0},
        {"the second commodity row fails", "create unique index ux_test on zu_commodity(bar)",
         "insert into zu_commodity(commodity_code,goods_code,num_iid,sku_id,bar) "
         "values('29999001','29999','7','7','SKU100102')",
         0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own database and host, so that an index or an error line of one case
        // cannot affect the next; only the fake shop is shared.
        TestDatabase database(GetParam());
        FakeDownloadHost fresh(database.db(), platform.gateway());
        Sql::exec(database.db(), QString::fromUtf8(c.index));
        Sql::exec(database.db(), QString::fromUtf8(c.existing));
        shop.onsale = {FakeShop::itemWithSkus("1001", 2)};

        // The download still counts as successful: a failure in the master data is reported as one
        // error line and does not end the run.
        EXPECT_TRUE(ItemDownload(fresh).DownloadItems(0, 1));

        const auto number = [&](const char *sql) { return Sql::scalar(database.db(), sql).toInt(); };
        EXPECT_EQ(fresh.texts(DownloadHost::Error).size(), 1);
        EXPECT_EQ(number("select count(*) from tb_item where num_iid='1001' and goods_code=''"), 1);
        EXPECT_EQ(number("select count(*) from tb_sku where commodity_code=''"), 2);
        EXPECT_EQ(number("select count(*) from zu_goods"), c.goodsRows);
        EXPECT_EQ(number("select count(*) from zu_commodity"), c.commodityRows);
        // The counter is undone with the rows, so the failed attempt leaves no gap and a later one
        // can start at 1 again.
        EXPECT_EQ(number("select count(*) from zu_tables where table_name='zu_goods'"), 0);
    }
}

// The flag is looked at between SKUs, not within one. The first SKU is therefore finished and
// stored, the second is not begun, and item 1002 is never reached.
TEST_P(ItemDownloadTest, AStopDuringTheSkusEndsThemAtTheNextSku)
{
    shop.onsale = {FakeShop::itemWithSkus("1001", 3), FakeShop::itemWithSkus("1002", 1)};
    // "全部停止" pressed while the names of the first SKU are being fetched.
    host->beforeCall = [this](const QString &method, const Tapi_params &) {
        if (method == QLatin1String("taobao.itempropvalues.get"))
            host->stop = true;
    };

    // The return value is left unchecked; what counts is the rows and lines the stopped run
    // leaves.
    downloadItems();

    EXPECT_EQ(platform.calls(QStringLiteral("taobao.itempropvalues.get")).size(), 1);
    EXPECT_EQ(count(QStringLiteral("from tb_sku")), 1);
    EXPECT_EQ(count(QStringLiteral("from tb_item where num_iid='1002'")), 0);
    // A stopped run must not announce that the download is complete.
    EXPECT_FALSE(host->texts().contains(QStringLiteral("本次宝贝信息下载完成!")));
}

TEST_P(ItemDownloadTest, SellerCategoryListsKeepTheirLastEntryWhole)
{
    // Thirty ids of ten digits and 29 commas make 329 characters. A cut at 250 would fall after
    // the eighth digit of the 23rd id, so the last entry has to be taken from the whole list.
    QStringList longList;
    for (int i = 0; i < 30; ++i)
        longList.append(QString::number(1200000000 + i));
    const struct
    {
        const char *name;
        QString list;
        // QString treats null and empty as equal, so an empty expected value matches either.
        QString stored;
    } cases[] = {
        {"commas around two ids", QStringLiteral(",101,202,"), QStringLiteral("202")},
        {"empty list", QString(), QString()},
        {"blank entries only", QStringLiteral(" , ,"), QString()},
        {"longer than 250 characters", longList.join(','), QStringLiteral("1200000029")},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Ids run from 2000 in the order of the cases, and the foreign nick keeps goods and
        // commodity rows out of this test.
        FakeItem item = FakeShop::item(QString::number(2000 + n++), QStringLiteral("other"));
        item.sellerCids = c.list;
        shop.onsale.append(item);
    }

    ASSERT_TRUE(downloadItems()) << errors().toStdString();

    // Counting starts again so that each case looks up the item it created above.
    n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(QStringLiteral("select seller_cids from tb_item where num_iid=:id"),
                       {{"id", QString::number(2000 + n++)}}),
                  c.stored);
    }
}

TEST_P(ItemDownloadTest, ReplyTextsLoseApostrophesAndAreCutAt250)
{
    FakeItem item = FakeShop::item("1001", QStringLiteral("other"));
    // The apostrophe goes before the cut: "Toms " has 5 characters, so 245 of the x remain within
    // 250. Cutting first would leave only 244.
    item.title = QStringLiteral("Tom's ") + QString(300, QLatin1Char('x'));
    // At exactly 250 characters this text needs no cut, so the missing last character shows that
    // the trailing blank is trimmed.
    item.outerId = QString(249, QLatin1Char('y')) + QLatin1Char(' ');
    shop.onsale = {item};

    ASSERT_TRUE(downloadItems()) << errors().toStdString();

    const QString title = text(QStringLiteral("select title from tb_item"));
    EXPECT_EQ(title, QStringLiteral("Toms ") + QString(245, QLatin1Char('x')));
    EXPECT_EQ(text(QStringLiteral("select outer_id from tb_item")), QString(249, QLatin1Char('y')));
}

// A single item goes through the same SKU and code handling as a page of items, and so also
// receives its goods and commodity codes.
TEST_P(ItemDownloadTest, OneItemIsDownloadedByItsId)
{
    shop.inventory = {FakeShop::itemWithSkus("1001", 1)};

    EXPECT_TRUE(ItemDownload(*host).DownloadItem("1001")) << errors().toStdString();

    // value(0) yields an empty query if no request was sent, so the checks below fail instead of
    // reading past the list.
    const QUrlQuery request = platform.calls(QStringLiteral("taobao.item.get")).value(0);
    EXPECT_EQ(request.queryItems().value(0).first, "num_iid");
    EXPECT_EQ(FakePlatform::value(request, "fields"),
              "nick,num_iid,title,num,price,cid,seller_cids,outer_id,has_showcase,approve_status");
    EXPECT_EQ(skuCode("100101"), "20001001");
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("单品下载完成!"));
}

// The first call inserts the category and the second finds it by cid and nick, so the new name
// replaces the old one in the same row.
TEST_P(ItemDownloadTest, SellerCategoriesAreUpsertedByIdAndNick)
{
    shop.sellerCats = {
        {"parent_cid", "0"}, {"cid", "101"}, {"sort_order", "1"}, {"name", QStringLiteral("上衣")}};
    ItemDownload(*host).DownloadSellerCats("owner");
    shop.sellerCats = withField(shop.sellerCats, "name", QStringLiteral("外套"));

    EXPECT_TRUE(ItemDownload(*host).DownloadSellerCats("owner"));

    EXPECT_EQ(count(QStringLiteral("from tb_seller_cids")), 1);
    EXPECT_EQ(text(QStringLiteral("select name from tb_seller_cids where cid=101 and nick='owner'")),
              QStringLiteral("外套"));
    EXPECT_TRUE(host->texts().isEmpty()); // no progress or end line
}

// Category ids beyond 32 bits are numbers all the same, stored and found whole.
TEST_P(ItemDownloadTest, SellerCategoryIdsBeyondThirtyTwoBitsAreKept)
{
    // Both ids exceed 4294967295, the largest unsigned 32-bit number, so a conversion to int on
    // the way would lose them.
    shop.sellerCats = {{"parent_cid", "1234567890123"},
                       {"cid", "9876543210987"},
                       {"sort_order", "2"},
                       {"name", QStringLiteral("长袖")}};

    EXPECT_TRUE(ItemDownload(*host).DownloadSellerCats("owner")) << host->texts().join('\n').toStdString();

    // The ids are bound as 64-bit numbers, which checks that the columns compare as numbers and
    // not merely as text.
    EXPECT_EQ(text(QStringLiteral("select name from tb_seller_cids where cid=:cid and parent_cid=:parent"),
                   {{"cid", 9876543210987LL}, {"parent", 1234567890123LL}}),
              QStringLiteral("长袖"));
    EXPECT_TRUE(host->texts(DownloadHost::Error).isEmpty());
}

// With true as its first argument the call asks for showcase items only. A known row is updated
// under the nick it has; an unknown item is added under the host's current nick.
TEST_P(ItemDownloadTest, TheShowcaseListIsRefreshedFromTheItemsInTheShowcase)
{
    FakeItem known = FakeShop::item("1001");
    known.showcase = QStringLiteral("true");
    FakeItem fresh = FakeShop::item("1002");
    fresh.showcase = QStringLiteral("true");
    shop.onsale = {known, fresh, FakeShop::item("1003")};
    exec(QStringLiteral("insert into tb_recommend(nick,num_iid,is_recommend) values('owner','1001',0)"));
    // The current nick differs from that of the existing row, so the two results below can be told
    // apart.
    host->current = QStringLiteral("shop2");

    EXPECT_TRUE(ItemDownload(*host).DownloadShowcaseListing(true, 1));

    EXPECT_EQ(FakePlatform::value(platform.calls().value(0), "has_showcase"), "true");
    EXPECT_EQ(text(QStringLiteral("select nick || is_recommend from tb_recommend where num_iid='1001'")),
              "owner1");
    // The text is the nick shop2 followed by the flag 1.
    EXPECT_EQ(text(QStringLiteral("select nick || is_recommend from tb_recommend where num_iid='1002'")),
              "shop21");
    // Item 1003 is not in the showcase, so the filtered request does not return it and it gets no
    // row.
    EXPECT_EQ(count(QStringLiteral("from tb_recommend")), 2);
    EXPECT_EQ(host->texts(), QStringList({QStringLiteral("下载橱窗信息.第1页,共1页"),
                                          QStringLiteral("橱窗\\上架信息下载完成!")}));
}

// With false the same method works on tb_listing: it sends no has_showcase filter and sets the
// flag of rows whose item is on sale. Item 1009 is not on sale and keeps its 0.
TEST_P(ItemDownloadTest, TheListingFlagsAreSetForTheItemsOnSale)
{
    shop.onsale = {FakeShop::item("1001")};
    exec(QStringLiteral("insert into tb_listing(listing_id,num_iid,is_listing) values('SJ1','1001',0)"));
    exec(QStringLiteral("insert into tb_listing(listing_id,num_iid,is_listing) values('SJ1','1009',0)"));

    EXPECT_TRUE(ItemDownload(*host).DownloadShowcaseListing(false, 1));

    EXPECT_EQ(value(QStringLiteral("select is_listing from tb_listing where num_iid='1001'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select is_listing from tb_listing where num_iid='1009'")).toInt(), 0);
    EXPECT_TRUE(platform.calls().value(0).queryItemValue("has_showcase").isEmpty());
    EXPECT_EQ(host->texts().value(0), QStringLiteral("下载上架信息.第1页,共1页"));
}

ZU_INSTANTIATE_BACKENDS(ItemDownloadTest);

// Numbers up to 9999 are added to 20000, and 123456 keeps its last five digits. Different numbers
// can give the same code, as 9999 and 29999 do, so a computed code is not unique by itself and
// must be checked against existing rows.
TEST(ItemCodes, GoodsCodesFollowTheCounterRule)
{
    const struct
    {
        int number;
        const char *code;
    } cases[] = {{1, "20001"},     {9999, "29999"},  {10000, "20000"},
                 {29999, "29999"}, {30000, "30000"}, {123456, "23456"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(MasterCodes::goodsCode(c.number), c.code);
    }
    EXPECT_EQ(MasterCodes::commodityCode("20001", 1), "20001001");
    // Only the last three digits of the number are used: 1000 ends in 000 and does not make the
    // code longer.
    EXPECT_EQ(MasterCodes::commodityCode("20001", 1000), "20001000");
}

// Blank entries are passed over from the end and the one found is trimmed: "12, 34 " gives 34,
// "12,," gives 12, and a list of blanks gives an empty text.
TEST(ItemCodes, LastListEntryIsTheLastNonBlankEntryTrimmed)
{
    const struct
    {
        const char *list;
        const char *entry;
    } cases[] = {{",12,34,", "34"}, {"", ""}, {" , ,", ""}, {"12", "12"}, {"12, 34 ", "34"}, {"12,,", "12"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(ItemDownload::LastListEntry(c.list), c.entry);
    }
}

// The split is at the first colon, and only if something stands before it: 红:XL:棉 keeps XL:棉 as
// style, while :XL stays whole as colour.
TEST(ItemCodes, ColourAndStyleComeFromThePropertyNames)
{
    const struct
    {
        const char *names;
        const char *color;
        const char *style;
    } cases[] = {{"红色:XL", "红色", "XL"},
                 {"红色", "红色", ""},
                 {":XL", ":XL", ""},
                 {"红:XL:棉", "红", "XL:棉"},
                 {"", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names);
        QString color;
        QString style;
        MasterDataRows::splitNames(QString::fromUtf8(c.names), color, style);
        EXPECT_EQ(color, QString::fromUtf8(c.color));
        EXPECT_EQ(style, QString::fromUtf8(c.style));
    }
}

} // namespace
