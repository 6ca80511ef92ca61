// Stock, prices and titles: what differs from the mirror goes out once and, when the platform took
// it, the mirror holds what was sent.
#include "UploadFixture.h"

#include "service/upload/ItemUpload.h"
#include "service/upload/PlatformUpdates.h"

#include <functional>

namespace {

class ItemUploadTest : public UploadFixture
{
protected:
    void stock(int offset = 0, bool delistEmpty = false)
    {
        PlatformUpdates calls(*host);
        ItemUpload(*host, calls).stock(offset, delistEmpty);
    }
    void prices()
    {
        PlatformUpdates calls(*host);
        ItemUpload(*host, calls).prices();
    }
    void titles()
    {
        PlatformUpdates calls(*host);
        ItemUpload(*host, calls).titles();
    }
    // Every update of table fails from now on, as on a database that refuses the statement.
    void refuseUpdates(const QString &table)
    {
        if (isSqlite()) {
            exec(QStringLiteral("create trigger refuse_%1 before update on %1 begin "
                                "select raise(abort, 'update refused'); end")
                     .arg(table));
            return;
        }
        exec("create or replace function refuse_update() returns trigger language plpgsql as "
             "$$ begin raise exception 'update refused'; end $$");
        exec(QStringLiteral("create trigger refuse_%1 before update on %1 for each row "
                            "execute function refuse_update()")
                 .arg(table));
    }
    void allowUpdates(const QString &table)
    {
        exec(isSqlite() ? QStringLiteral("drop trigger refuse_%1").arg(table)
                        : QStringLiteral("drop trigger refuse_%1 on %1").arg(table));
    }
    int mirroredQuantity(const QString &skuId)
    {
        return value("select quantity from tb_sku where sku_id=:s", {{"s", skuId}}).toInt();
    }
};

TEST_P(ItemUploadTest, NegativeLocalStockSendsZeroAndIsNotSentAgain)
{
    item("9001", "T");
    goods("G1", "T");
    sku({"9001", "31", "1627207:28320", 5, 10, "C1", "G1", -3, 10});

    stock();

    EXPECT_EQ(updates.sent(), QStringList({"item.quantity.update(num_iid=9001,sku_id=31,quantity=0)"}));
    EXPECT_EQ(mirroredQuantity("31"), -3);
    EXPECT_TRUE(host->hasLine(QStringLiteral("库存同步 9001:31 现在库存:0"), DownloadHost::Progress));
    EXPECT_EQ(host->texts(DownloadHost::Milestone),
              QStringList({QStringLiteral("***********开始同步库存***********"),
                           QStringLiteral("***********结束同步库存***********")}));

    platform.clearCalls();
    host->lines.clear();
    stock();
    EXPECT_TRUE(updates.sent().isEmpty());
    EXPECT_TRUE(host->lines.isEmpty());
}

// An item without SKUs has one SKU row whose id is the item's: its stock is the item's quantity,
// and the item is put on sale with it.
TEST_P(ItemUploadTest, ASkuEqualToItsItemIdTakesTheItemPath)
{
    item("9002", "T");
    goods("G1", "T");
    sku({"9002", "9002", "empty", 0, 10, "C1", "G1", 7, 10});

    stock();

    EXPECT_EQ(updates.sent(), QStringList({"item.quantity.update(num_iid=9002,quantity=7)",
                                           "item.update.listing(num_iid=9002,num=7)"}));
    EXPECT_EQ(mirroredQuantity("9002"), 7);
}

// The platform shows the local stock plus the offset; the mirror keeps that sum, so the row is
// not selected again while the stock stays as it is.
TEST_P(ItemUploadTest, TheOffsetIsAddedAndTheSumIsNotSentAgain)
{
    item("9003", "T");
    goods("G1", "T");
    sku({"9003", "41", "p:1", 4, 10, "C1", "G1", 4, 10});
    sku({"9003", "42", "p:2", 0, 10, "C2", "G1", -15, 10});

    stock(10);

    EXPECT_EQ(updates.sent(), QStringList({"item.quantity.update(num_iid=9003,sku_id=41,quantity=14)",
                                           "item.quantity.update(num_iid=9003,sku_id=42,quantity=0)"}));
    EXPECT_EQ(mirroredQuantity("41"), 14);
    EXPECT_EQ(mirroredQuantity("42"), -5);

    platform.clearCalls();
    stock(10);
    EXPECT_TRUE(updates.sent().isEmpty());
}

TEST_P(ItemUploadTest, ARefusedOrLostChangeLeavesTheMirrorAndTheRunGoesOn)
{
    item("9004", "T");
    goods("G1", "T");
    sku({"9004", "51", "p:1", 1, 10, "C1", "G1", 3, 10});
    sku({"9004", "52", "p:2", 1, 10, "C2", "G1", 4, 10});
    sku({"9004", "53", "p:3", 1, 10, "C3", "G1", 5, 10});
    updates.refuse("taobao.item.quantity.update", "sku_id", "51");
    updates.drop("taobao.item.quantity.update", "sku_id", "52");

    stock();

    EXPECT_EQ(updates.sent().size(), 3);
    EXPECT_EQ(mirroredQuantity("51"), 1);
    EXPECT_EQ(mirroredQuantity("52"), 1);
    EXPECT_EQ(mirroredQuantity("53"), 5);
    const QStringList errors = host->texts(DownloadHost::Error);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.at(1).contains(QStringLiteral("结果未知"))) << errors.at(1).toStdString();
}

// With delisting on, an item whose summed local stock is used up goes off sale once.
TEST_P(ItemUploadTest, AnItemWithoutLocalStockIsDelistedOnce)
{
    item("9005", "Empty");
    item("9006", "Half");
    goods("G1", "T");
    sku({"9005", "61", "p:1", 2, 10, "C1", "G1", 0, 10});
    sku({"9005", "62", "p:2", 2, 10, "C2", "G1", -1, 10});
    sku({"9006", "63", "p:1", 2, 10, "C3", "G1", 0, 10});
    sku({"9006", "64", "p:2", 2, 10, "C4", "G1", 3, 10});

    stock(0, true);

    EXPECT_EQ(updates.sent(), QStringList({"item.quantity.update(num_iid=9005,sku_id=61,quantity=0)",
                                           "item.update.delisting(num_iid=9005)",
                                           "item.quantity.update(num_iid=9005,sku_id=62,quantity=0)",
                                           "item.quantity.update(num_iid=9006,sku_id=63,quantity=0)",
                                           "item.quantity.update(num_iid=9006,sku_id=64,quantity=3)"}));
}

TEST_P(ItemUploadTest, OnlyTheCurrentShopsItemsAreSent)
{
    item("9007", "T", "other");
    goods("G1", "New title");
    sku({"9007", "71", "p:1", 1, 10, "C1", "G1", 3, 12});

    stock();
    prices();
    titles();

    EXPECT_TRUE(platform.calls().isEmpty());
}

// A SKU's price goes through the SKU call with the goods price as the item price; the SKU row of
// an item without SKUs through the item call.
TEST_P(ItemUploadTest, PricesGoThroughTheSkuOrTheItemCall)
{
    item("9010", "T");
    item("9011", "T");
    goods("G1", "T", 99.5);
    goods("G2", "T");
    sku({"9010", "81", "1627207:28320", 1, 10, "C1", "G1", 1, 12.5});
    sku({"9011", "9011", "empty", 1, 10, "C2", "G2", 1, 8});
    sku({"9011", "9012", "", 1, 10, "C3", "G2", 1, 10}); // the same price: not sent

    prices();

    EXPECT_EQ(updates.sent(),
              QStringList({"item.sku.price.update(num_iid=9010,properties=1627207:28320,price=12.50,"
                           "item_price=99.50)",
                           "item.price.update(num_iid=9011,price=8.00)"}));
    EXPECT_DOUBLE_EQ(value("select price from tb_sku where sku_id='81'").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(value("select price from tb_sku where sku_id='9011'").toDouble(), 8);
    EXPECT_TRUE(host->hasLine(QStringLiteral("价格同步 9010 现在售价:12.5"), DownloadHost::Progress));
    EXPECT_TRUE(host->hasLine(QStringLiteral("价格同步 9011 现在售价:8"), DownloadHost::Progress));

    platform.clearCalls();
    prices();
    EXPECT_TRUE(updates.sent().isEmpty());
}

TEST_P(ItemUploadTest, AGoodsNameThatDiffersBecomesTheItemsTitle)
{
    item("9020", "Old name");
    item("9021", "Same");
    goods("G1", QStringLiteral("新品名"));
    goods("G2", "Same");
    sku({"9020", "91", "p:1", 1, 10, "C1", "G1", 1, 10});
    sku({"9020", "92", "p:2", 1, 10, "C2", "G1", 1, 10});
    sku({"9021", "93", "p:1", 1, 10, "C3", "G2", 1, 10});

    titles();

    EXPECT_EQ(updates.sent(), QStringList({QStringLiteral("item.update(num_iid=9020,title=新品名)")}));
    EXPECT_EQ(text("select title from tb_item where num_iid='9020'"), QStringLiteral("新品名"));
    EXPECT_EQ(host->texts(), QStringList({QStringLiteral("***********开始同步品名***********"),
                                          QStringLiteral("品名同步 9020 现在品名:新品名")}));
}

// A stock line without any SKU id is sent as the item's quantity, but only an item whose one SKU
// carries the item's own id is put on sale with it.
TEST_P(ItemUploadTest, OnlyASkuIdEqualToTheItemsIdPutsTheItemOnSale)
{
    item("9003", "T");
    goods("G1", "T");
    sku({"9003", "", "", 0, 10, "C1", "G1", 7, 10});

    stock();

    EXPECT_EQ(updates.sent(), QStringList({"item.quantity.update(num_iid=9003,quantity=7)"}));
    EXPECT_EQ(value("select quantity from tb_sku where num_iid='9003'").toInt(), 7);
}

// The platform took the change but the mirror cannot be updated: the red line of the statement,
// and still the black line that the platform now shows the new value.
TEST_P(ItemUploadTest, TheSyncLineFollowsTheAcceptedChangeWhenTheMirrorCannotBeUpdated)
{
    const struct
    {
        const char *name;
        const char *table;
        std::function<void()> step;
        const char *sent;
        QString line;
    } cases[] = {
        {"stock", "tb_sku", [this] { stock(); }, "item.quantity.update(num_iid=9030,sku_id=61,quantity=4)",
         QStringLiteral("库存同步 9030:61 现在库存:4")},
        {"price", "tb_sku", [this] { prices(); },
         "item.sku.price.update(num_iid=9030,properties=p:1,price=12.50,item_price=20.00)",
         QStringLiteral("价格同步 9030 现在售价:12.5")},
        {"title", "tb_item", [this] { titles(); }, "item.update(num_iid=9030,title=New)",
         QStringLiteral("品名同步 9030 现在品名:New")},
    };
    item("9030", "Old");
    goods("G1", "New", 20);
    sku({"9030", "61", "p:1", 1, 10, "C1", "G1", 4, 12.5});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        refuseUpdates(c.table);
        platform.clearCalls();
        host->lines.clear();

        c.step();

        EXPECT_EQ(updates.sent(), QStringList({QString::fromUtf8(c.sent)}));
        EXPECT_EQ(host->texts(DownloadHost::Error).size(), 1) << host->texts().join(' ').toStdString();
        EXPECT_TRUE(host->hasLine(c.line, DownloadHost::Progress)) << host->texts().join(' ').toStdString();
        allowUpdates(c.table);
    }
    EXPECT_EQ(mirroredQuantity("61"), 1);
    EXPECT_EQ(text("select title from tb_item where num_iid='9030'"), "Old");
}

ZU_INSTANTIATE_BACKENDS(ItemUploadTest);

} // namespace
