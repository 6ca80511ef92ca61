// The paged fetch shared by every download routine, seen through the item and trade downloads.
#include "DownloadFixture.h"

#include "db/Database.h"
#include "db/DbTransaction.h"
#include "service/download/DownloadRun.h"
#include "service/download/ItemDownload.h"
#include "service/download/TradeDownload.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

// Another client that locks the items' table from a thread of its own for holdMs, as a second
// program writing at the same time would.
class TableLock
{
public:
    // Returns once the lock is really held. The worker thread opens its connection, locks, fulfils
    // the promise and then sleeps for holdMs before it commits. The promise is a local captured by
    // reference, so the constructor must not return before the worker has fulfilled it.
    TableLock(const TestDatabase &database, int holdMs)
    {
        std::promise<void> locked;
        std::future<void> ready = locked.get_future();
        m_thread = std::thread([&database, holdMs, &locked] {
            const QString name = QStringLiteral("table_lock");
            {
                // Opened inside the thread, because a Qt SQL connection may only be used from the
                // thread that created it.
                const QSqlDatabase db = database.openAnother(name);
                if (database.backend() == Backend::Sqlite) {
                    // A plain begin would take no lock in SQLite until the first write; the
                    // immediate form takes the write lock at once.
                    Sql::exec(db, QStringLiteral("begin immediate"));
                } else {
                    Sql::exec(db, QStringLiteral("begin"));
                    // This mode conflicts with the row locks that writers take, while plain
                    // selects can still read the table.
                    Sql::exec(db, QStringLiteral("lock table tb_item in exclusive mode"));
                }
                locked.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                // Nothing was written, so the commit does no more than release the lock.
                Sql::exec(db, QStringLiteral("commit"));
            }
            // Comes after the inner block so that the QSqlDatabase handle is gone by then; Qt does
            // not want a connection removed while a copy of it is in use.
            Database::close(name);
        });
        ready.wait();
    }
    // Joining waits out whatever is left of the hold time, so whoever destroys the object knows
    // that the lock is released and the extra connection closed.
    ~TableLock() { m_thread.join(); }

private:
    std::thread m_thread;
};

// The SQLite busy timeout given to the downloading connection. The lock times are multiples of it:
// 450 ms outlasts one wait of 300 but not two, 900 ms outlasts both.
constexpr int kBusyWaitMs = 300;

const QString kOnsale = QStringLiteral("taobao.items.onsale.get");
// Logged when the fetch has gone through to its last page, even if a page or row failed on the
// way. A stop or an error reply from the platform ends the fetch without it.
const QString kItemsEnd = QStringLiteral("本次宝贝信息下载完成!");

class PagedFetchTest : public DownloadFixture
{
protected:
    // n items of a seller other than the owner (no master-data rows), without SKUs.
    void listItems(int n)
    {
        // Ids run from 1001 to 1000 + n, so with 41 items the last page holds just 1041.
        for (int i = 1; i <= n; ++i)
            shop.onsale.append(FakeShop::item(QString::number(1000 + i), QStringLiteral("other")));
    }
    // The result is false once a page or a row has failed. An empty list and a stopped run both
    // count as success.
    bool downloadItems()
    {
        ItemDownload items(*host);
        return items.DownloadItems(0, 1);
    }
};

TEST_P(PagedFetchTest, FortyOneItemsGiveThreePagesAndTheEndLine)
{
    // Pages hold 20 rows, so 41 items make 20 + 20 + 1: the smallest number that needs a third
    // page.
    listItems(41);

    EXPECT_TRUE(downloadItems());

    EXPECT_EQ(pagesOf(kOnsale), QStringList({"1", "2", "3"}));
    EXPECT_EQ(host->startingWith(QStringLiteral("正在下载宝贝信息")),
              QStringList({"正在下载宝贝信息.第1页,共3页", "正在下载宝贝信息.第2页,共3页",
                           "正在下载宝贝信息.第3页,共3页"}));
    EXPECT_EQ(host->lines.constLast().text, kItemsEnd);
    EXPECT_EQ(host->lines.constLast().kind, DownloadHost::Milestone);
    EXPECT_EQ(count(QStringLiteral("from tb_item")), 41);
    EXPECT_TRUE(host->texts(DownloadHost::Error).isEmpty())
        << host->texts(DownloadHost::Error).join('\n').toStdString();
}

TEST_P(PagedFetchTest, ATotalOfZeroNamesPageOneOfZeroAndEnds)
{
    EXPECT_TRUE(downloadItems());

    EXPECT_EQ(host->texts(), QStringList({"正在下载宝贝信息.第1页,共0页", kItemsEnd}));
    // Page one has to be requested to learn the total, and with a total of zero nothing may follow
    // it.
    EXPECT_EQ(platform.calls().size(), 1);
}

TEST_P(PagedFetchTest, StopMidPageEndsBeforeTheNextRowWithoutEndLine)
{
    listItems(41);
    // "全部停止" pressed while the fifth item's SKUs are being fetched.
    host->beforeCall = [this](const QString &method, const Tapi_params &params) {
        // Looks at the first parameter only, so the hook relies on the item id being sent first in
        // this request.
        if (method == QLatin1String("taobao.item.skus.get")
            && params.value(0).value == QLatin1String("1005"))
            host->stop = true;
    };

    EXPECT_TRUE(downloadItems());

    EXPECT_EQ(pagesOf(kOnsale), QStringList({"1"}));
    // The stop is set before the fifth item's request goes out, yet that item is still finished
    // and stored; the sixth is not begun.
    EXPECT_EQ(count(QStringLiteral("from tb_item")), 5);
    EXPECT_FALSE(host->texts().contains(kItemsEnd));
}

TEST_P(PagedFetchTest, AStoppedRunSkipsTheRemainingOptionsAndSaysSo)
{
    listItems(41);
    host->downloadOptions.down_11 = true;
    host->downloadOptions.down_12 = true;
    host->beforeCall = [this](const QString &method, const Tapi_params &params) {
        if (method == QLatin1String("taobao.item.skus.get")
            && params.value(0).value == QLatin1String("1005"))
            host->stop = true;
    };

    DownloadRun(*host).RunDownload(false);

    // This is the request of the second option. The stop came during the first, so it must not be
    // sent at all.
    EXPECT_TRUE(platform.calls(QStringLiteral("taobao.items.inventory.get")).isEmpty());
    EXPECT_FALSE(host->texts().contains(kItemsEnd));
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次下载已停止"));
    EXPECT_EQ(host->lines.constLast().kind, DownloadHost::Error);
}

TEST_P(PagedFetchTest, BrokenXmlOnAPageIsReportedAndTheNextPageStillFollows)
{
    listItems(41);
    // The reply breaks off inside an item. Page one has already announced 41 items, so the fetch
    // knows that a third page exists.
    platform.replyWhen(
        kOnsale, [](const QUrlQuery &q) { return FakePlatform::value(q, "page_no") == "2"; },
        "<items_onsale_get_response><total_results>41</total_results><items><item>");

    EXPECT_FALSE(downloadItems());

    EXPECT_EQ(pagesOf(kOnsale), QStringList({"1", "2", "3"}));
    EXPECT_EQ(host->startingWith(kOnsale + QStringLiteral(" 第2页: 平台返回的XML无法解析")).size(), 1);
    // 20 rows of page one and the single row of page three; the 20 rows of page two are lost.
    EXPECT_EQ(count(QStringLiteral("from tb_item")), 21);
    // Item 1041 is the only one on page three, so its row proves that the page was stored and not
    // merely requested.
    EXPECT_EQ(count(QStringLiteral("from tb_item where num_iid=:id"), {{"id", "1041"}}), 1);
    EXPECT_EQ(host->lines.constLast().text, kItemsEnd);
}

// A reply whose item texts carry HTML's named references is read with them as their characters.
TEST_P(PagedFetchTest, HtmlEntitiesInItemTextsAreStoredAsTheirCharacters)
{
    // XML itself defines neither le nor nbsp, so a plain parser would refuse this page. The
    // references amp, lt and gt must stay escaped until parsing, or the title's angle brackets
    // would turn into markup.
    platform.replyWhen(
        kOnsale, [](const QUrlQuery &) { return true; },
        "<items_onsale_get_response><total_results>1</total_results><items><item>"
        "<num_iid>1001</num_iid><nick>other</nick><title>尺码&le;40&nbsp;cm &amp; &lt;纯棉&gt;</title><outer_id>A&amp;B</outer_id>"
        "</item></items></items_onsale_get_response>");

    EXPECT_TRUE(downloadItems()) << host->texts(DownloadHost::Error).join('\n').toStdString();

    EXPECT_EQ(text(QStringLiteral("select title from tb_item where num_iid='1001'")),
              QStringLiteral("尺码\u226440\u00a0cm & <纯棉>"));
    EXPECT_EQ(text(QStringLiteral("select outer_id from tb_item where num_iid='1001'")), QStringLiteral("A&B"));
}

TEST_P(PagedFetchTest, AReplyThatStaysUnreadableNamesItsMethodAndPage)
{
    // The title mixes a name that HTML does not know with one that it does. One unknown name is
    // enough to make the page unreadable.
    platform.replyWhen(
        kOnsale, [](const QUrlQuery &) { return true; },
        "<items_onsale_get_response><total_results>1</total_results><items><item>"
        "<title>&unknownname; &le;</title></item></items></items_onsale_get_response>");

    EXPECT_FALSE(downloadItems());

    const QStringList red = host->texts(DownloadHost::Error);
    ASSERT_EQ(red.size(), 1);
    EXPECT_TRUE(red.first().startsWith(kOnsale + QStringLiteral(" 第1页: 平台返回的XML无法解析")))
        << red.first().toStdString();
}

// Another client holds the items' table for longer than one busy wait (SQLite) or simply for a
// while (PostgreSQL, where a lock is waited for): the page is written, on the retry where it has
// to be, with no red line and no page lost.
TEST_P(PagedFetchTest, APageLockedPastTheBusyWaitIsWrittenOnTheRetry)
{
    if (isSqlite())
        exec(QStringLiteral("pragma busy_timeout=%1").arg(kBusyWaitMs));
    listItems(41);
    std::unique_ptr<TableLock> lock;
    // Runs on the downloading thread before page two is requested. As the lock's constructor
    // blocks until the table is locked, the rows of that page cannot be written ahead of it.
    host->beforeCall = [&](const QString &method, const Tapi_params &params) {
        for (const Tapi_param &param : params) {
            // The check for an existing lock keeps a repeated request for page two from locking
            // the table again.
            if (method == kOnsale && param.name == QLatin1String("page_no") && param.value == "2" && !lock)
                lock = std::make_unique<TableLock>(database(), kBusyWaitMs * 3 / 2);
        }
    };

    EXPECT_TRUE(downloadItems()) << host->texts(DownloadHost::Error).join('\n').toStdString();

    // Without this check the test would also pass if the hook had never matched and nothing had
    // been locked.
    ASSERT_NE(lock, nullptr);
    lock.reset();
    EXPECT_EQ(count(QStringLiteral("from tb_item")), 41);
    EXPECT_TRUE(host->texts(DownloadHost::Error).isEmpty());
}

TEST_P(PagedFetchTest, AnErrorReplyOnPageTwoEndsTheFetchKeepingPageOne)
{
    listItems(41);
    // Unlike unreadable XML, a proper error reply ends the whole fetch: page three is not
    // requested, and the 20 rows of page one stay.
    platform.replyWhen(
        kOnsale, [](const QUrlQuery &q) { return FakePlatform::value(q, "page_no") == "2"; },
        Xml::error(7, QStringLiteral("App Call Limited")));

    EXPECT_FALSE(downloadItems());

    EXPECT_EQ(pagesOf(kOnsale), QStringList({"1", "2"}));
    EXPECT_TRUE(host->hasLine(kOnsale + QStringLiteral(" code:7; msg:App Call Limited; sub_code=; sub_msg="),
                              DownloadHost::Error));
    EXPECT_EQ(count(QStringLiteral("from tb_item")), 20);
    EXPECT_FALSE(host->texts().contains(kItemsEnd));
}

// A row the database refuses is undone alone, with everything it wrote (its goods row and the
// counter step included); the rows around it are kept.
TEST_P(PagedFetchTest, ARowViolatingAConstraintIsRolledBackAlone)
{
    exec(QStringLiteral("create unique index ux_test_outer on tb_item(outer_id)"));
    for (const QString id : {"1001", "1002", "1003"})
        shop.onsale.append(FakeShop::itemWithSkus(id, 2));
    // Item 1002 takes the outer id of 1001, so the unique index refuses it, while 1003 keeps its
    // own and goes in.
    shop.onsale[1].outerId = shop.onsale[0].outerId;

    EXPECT_FALSE(downloadItems());

    EXPECT_EQ(host->texts(DownloadHost::Error).size(), 1);
    EXPECT_EQ(count(QStringLiteral("from tb_item where num_iid in ('1001','1003')")), 2);
    EXPECT_EQ(count(QStringLiteral("from tb_item where num_iid='1002'")), 0);
    EXPECT_EQ(count(QStringLiteral("from tb_sku where num_iid='1002'")), 0);
    EXPECT_EQ(count(QStringLiteral("from zu_goods where num_iid='1002'")), 0);
    // Item 1003 becomes the second goods row that is kept and so gets 20002. Had the counter step
    // of 1002 survived its rollback, the code would be 20003.
    EXPECT_EQ(text(QStringLiteral("select goods_code from zu_goods where num_iid='1003'")), "20002");
    // Two goods remain with two SKUs each, which makes four commodities.
    EXPECT_EQ(count(QStringLiteral("from zu_commodity")), 4);
    EXPECT_EQ(host->lines.constLast().text, kItemsEnd);
}

TEST_P(PagedFetchTest, HasNextWithoutATotalStillFetchesTheNextPage)
{
    shop.trades = {FakeShop::trade("T1"), FakeShop::trade("T2")};
    shop.listPageSize = 1;
    // With no total the page count shows as 0, and the has-next flag alone decides whether another
    // page is requested.
    shop.announceTotal = false;
    shop.announceHasNext = true;

    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(
        TradeDownload(*host).DownloadTrades(TTrade_Status::WAIT_SELLER_SEND_GOODS, 1, now.addDays(-1), now));

    EXPECT_EQ(pagesOf(QStringLiteral("taobao.trades.sold.get")), QStringList({"1", "2"}));
    EXPECT_EQ(host->startingWith(QStringLiteral("正在下载订单信息")),
              QStringList({"正在下载订单信息.第1页,共0页", "正在下载订单信息.第2页,共0页"}));
    EXPECT_EQ(count(QStringLiteral("from tb_trade")), 2);
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次订单信息下载完成!"));
}

TEST_P(PagedFetchTest, NoRequestIsAwaitedInsideATransaction)
{
    shop.onsale = {FakeShop::itemWithSkus("1001", 2), FakeShop::itemWithSkus("1002", 1)};
    shop.trades = {FakeShop::trade("T1", 2)};
    bool insideTransaction = false;
    host->beforeCall = [&](const QString &, const Tapi_params &) {
        // Accumulated with "or", so that one request made inside a transaction is not forgotten
        // when a later one is made outside. A transaction held open during a network wait would
        // keep its locks for as long as the platform takes to answer.
        insideTransaction = insideTransaction || DbTransaction::isActive(db());
    };

    ItemDownload(*host).DownloadItems(0, 1);
    const QDateTime now = QDateTime::currentDateTime();
    TradeDownload(*host).DownloadTrades(TTrade_Status::WAIT_SELLER_SEND_GOODS, 1, now.addDays(-1), now);

    EXPECT_EQ(platform.calls().size(), 10); // every request of both routines was watched
    EXPECT_FALSE(insideTransaction);
}

ZU_INSTANTIATE_BACKENDS(PagedFetchTest);

// SQLite gives up after its busy wait: a page locked through both attempts is given up with a red
// line naming its method, page and rows, and the pages around it are kept.
TEST(PagedFetchBusyTest, APageLockedThroughBothAttemptsIsNamedAndTheOthersAreKept)
{
    // Built by hand instead of through the fixture, since this case exists for SQLite alone.
    TestDatabase database(Backend::Sqlite);
    Sql::exec(database.db(), QStringLiteral("pragma busy_timeout=%1").arg(kBusyWaitMs));
    FakePlatform platform;
    FakeShop shop{platform};
    FakeDownloadHost host(database.db(), platform.gateway());
    for (int i = 1; i <= 41; ++i)
        shop.onsale.append(FakeShop::item(QString::number(1000 + i), QStringLiteral("other")));
    // Declared last, so it is destroyed first: if an assertion leaves the test early, the lock's
    // thread is joined while the database it refers to still exists.
    std::unique_ptr<TableLock> lock;
    host.beforeCall = [&](const QString &method, const Tapi_params &params) {
        for (const Tapi_param &param : params) {
            if (method == kOnsale && param.name == QLatin1String("page_no") && param.value == "2" && !lock)
                lock = std::make_unique<TableLock>(database, kBusyWaitMs * 3);
            // Page three is asked for once page two has been given up: the lock goes first.
            if (method == kOnsale && param.name == QLatin1String("page_no") && param.value == "3")
                lock.reset();
        }
    };

    EXPECT_FALSE(ItemDownload(host).DownloadItems(0, 1));

    const QStringList red = host.texts(DownloadHost::Error);
    ASSERT_EQ(red.size(), 1) << red.join('\n').toStdString();
    EXPECT_TRUE(red.first().startsWith(kOnsale + QStringLiteral(" 第2页 写入失败(20行未保存): ")))
        << red.first().toStdString();
    // Pages one and three give 20 + 1 rows; the 20 of page two are the ones counted in the red
    // line.
    EXPECT_EQ(Sql::scalar(database.db(), QStringLiteral("select count(*) from tb_item")).toInt(), 21);
    EXPECT_EQ(Sql::scalar(database.db(), QStringLiteral("select count(*) from tb_item where num_iid='1041'")).toInt(), 1);
}

} // namespace
