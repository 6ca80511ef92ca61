// Mirroring 2,000 items with 4 SKUs each, 2,000 trades with 3 order lines each, 2,000 distribution
// purchase orders with 3 lines each (pages of 50) and 1,000 distribution products with 4 SKUs each
// (a SKU request per product) from a fake gateway on loopback, on SQLite and on PostgreSQL
// (skipped when ZU_PG_PORT is unset), the way the user runs it: the service window shown, its
// routines installed as the program installs them, the kind's download option alone switched on
// in Config.ini, "数据库连接" and then "手动下载" pressed, timed from the press until the run has
// ended (its log and address panes included; the press waits the button's 100 ms timer). Against
// the floor: the same requests as plain keep-alive GETs through one QNetworkAccessManager with the
// XML read, and no database work; for trades and distribution orders also against the floor that
// writes the same rows by hand (checked by their counts). Prints both, their ratio and the client's
// CPU time per request (the gateway runs in a thread of its own and is not counted).
// Run: build/bench/bench_download (under scripts/with-postgres.sh for PostgreSQL);
// ZU_BENCH_ITERATIONS sets the runs per measurement (default 3; the median is reported). The
// measurements of a kind take turns run by run (SQLite, PostgreSQL, the floor, ...), so that a load
// on the machine that comes and goes falls on all of them alike.
#include "FakePlatform.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "common/AppPaths.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "common/ServiceLog.h"
#include "service/DownService.h"
#include "service/ServiceRoutines.h"
#include "service/download/DownloadHost.h"
#include "service/ufrmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The gateway reads page_no from a request and no page size, so the page sizes are settled here.
// They give 2000 / 20 = 100 item pages, 2000 / 100 = 20 trade pages, 2000 / 50 = 40 distribution
// order pages and 1000 / 20 = 50 distribution product pages.
constexpr int kItems = 2000;
constexpr int kSkusPerItem = 4;
constexpr int kTrades = 2000;
constexpr int kOrdersPerTrade = 3;
constexpr int kItemPageSize = 20;
constexpr int kTradePageSize = 100;
// Ten colours times four sizes, the lengths of the two lists in buildItems(). A larger number
// would index past the end of the sizes, as p / 10 has to stay below 4.
constexpr int kPropertyCombinations = 40;
constexpr int kFxOrders = 2000;
constexpr int kLinesPerFxOrder = 3;
constexpr int kFxOrderPageSize = 50;
constexpr int kFxProducts = 1000;
constexpr int kSkusPerFxProduct = 4;
constexpr int kFxProductPageSize = 20;

// Each kind of number has a base of its own, so that items, trades, distribution orders and
// products cannot share one; the bases exceed 32 bits, hence the LL. The base also keeps the
// number at twelve digits, so that an index appended for a SKU or a line stays distinct: numIid(5)
// followed by 2 is 6000000000052.
QString numIid(int n)
{
    return QString::number(600000000000LL + n);
}
QString tid(int n)
{
    return QString::number(900000000000LL + n);
}
QString fenxiaoId(int n)
{
    return QString::number(700000000000LL + n);
}
QString pid(int n)
{
    return QString::number(800000000000LL + n);
}
// Turns a combination number from 0 to kPropertyCombinations - 1 into a property string: the last
// digit picks the colour value, the tens the size value. Number 23 gives
// 1627207:28303;20509:28312. The result is also the key of m_props, so SKUs have to take their
// number modulo the same 40 or their property request finds no reply.
QString properties(int n)
{
    return QStringLiteral("1627207:%1;20509:%2").arg(28300 + n % 10).arg(28310 + n / 10);
}

// Every reply is built once; the gateway only looks it up, so that its own share of the time stays
// small beside the client's.
class BenchGateway
{
public:
    // Builds all replies before any handler can be called. The handlers installed last capture
    // this object and references to its members, so it must stay where it was constructed and
    // outlive the serving; main() therefore keeps it as a local for the whole run.
    BenchGateway()
    {
        m_platform.setKeepAlive(true);
        buildItems();
        buildTrades();
        buildFx();
        install();
    }

    QString gateway() const { return m_platform.gateway(); }
    // Requests recorded since the last clearCalls(). BM_Download clears before each run, which
    // makes this the number of requests of the current run.
    int requests() const { return int(m_platform.calls().size()); }
    int connections() const { return m_platform.connectionCount(); }
    QList<QUrlQuery> calls() const { return m_platform.calls(); }
    void clearCalls() { m_platform.clearCalls(); }
    // Answers from a thread of its own, so that the client's CPU time can be told from its own.
    void serveFrom(QThread &thread) { m_platform.moveToThread(thread); }

private:
    // Fills m_itemPages, m_skus, m_cats and m_props, which belong together: each category and
    // property string named by an item or one of its SKUs has a reply in the other maps, so that
    // the lookups a download derives from the items are answered.
    void buildItems()
    {
        for (int page = 0; page * kItemPageSize < kItems; ++page) {
            QString rows;
            // The upper bound is capped at kItems, so that a last page that is not full gets just
            // the remaining rows. With the present numbers the last page, 99, is full and holds
            // items 1980 to 1999.
            for (int i = page * kItemPageSize; i < std::min(kItems, (page + 1) * kItemPageSize); ++i) {
                rows += Xml::node(
                    "item", {{"nick", "owner"},
                             {"num_iid", numIid(i)},
                             {"title", QStringLiteral("春季新款纯棉长袖衬衫 %1").arg(i)},
                             {"num", QString::number(10 + i % 50)},
                             {"price", QStringLiteral("%1.90").arg(50 + i % 200)},
                             {"cid", QString::number(50010850 + i % 10)},
                             {"seller_cids", QStringLiteral(",%1,%2,").arg(100 + i % 7).arg(200 + i % 5)},
                             {"outer_id", QStringLiteral("HH%1").arg(i)},
                             {"has_showcase", i % 3 ? "false" : "true"},
                             {"approve_status", "onsale"}});
            }
            m_itemPages.append(Xml::response("items_onsale_get_response",
                                             Xml::element("total_results", QString::number(kItems))
                                                 + "<items>" + rows + "</items>"));
        }
        // One reply per item, keyed by its num_iid. The combination number moves on with both the
        // item and the SKU, so the four SKUs of an item differ in their properties: item 39 has
        // combinations 39, 0, 1 and 2.
        for (int i = 0; i < kItems; ++i) {
            QString skus;
            for (int s = 0; s < kSkusPerItem; ++s) {
                skus += Xml::node("sku", {{"sku_id", numIid(i) + QString::number(s)},
                                          {"num_iid", numIid(i)},
                                          {"price", QStringLiteral("%1.90").arg(50 + s)},
                                          {"quantity", QString::number(5 + s)},
                                          {"properties", properties((i + s) % kPropertyCombinations)},
                                          {"outer_id", QStringLiteral("HH%1-%2").arg(i).arg(s)}});
            }
            m_skus.insert(numIid(i), Xml::response("item_skus_get_response", "<skus>" + skus + "</skus>"));
        }
        // Ten categories, matching the i % 10 that gives the items their cid above; the two ranges
        // have to change together.
        for (int c = 0; c < 10; ++c) {
            const QString cid = QString::number(50010850 + c);
            m_cats.insert(cid,
                          Xml::response("itemcats_get_response",
                                        "<item_cats>"
                                            + Xml::node("item_cat", {{"cid", cid}, {"name", "衬衫" + cid}})
                                            + "</item_cats>"));
        }
        static const QStringList colors{"红色", "蓝色", "黑色", "白色", "灰色",
                                        "粉色", "绿色", "黄色", "紫色", "棕色"};
        static const QStringList sizes{"S", "M", "L", "XL"};
        // Splits p the same way as properties() does, so that the names agree with the key they
        // are stored under: p = 23 takes colour 3 (白色) and size 2 (L) and is stored under
        // 1627207:28303;20509:28312.
        for (int p = 0; p < kPropertyCombinations; ++p) {
            const QString values = Xml::node("prop_value", {{"name_alias", colors.at(p % 10)}})
                                   + Xml::node("prop_value", {{"name_alias", sizes.at(p / 10)}});
            m_props.insert(properties(p), Xml::response("itempropvalues_get_response",
                                                        "<prop_values>" + values + "</prop_values>"));
        }
    }

    // Trades come in two steps: the list pages carry nothing but each trade's tid, and the full
    // reply for one trade is looked up by that tid. A client has to send a request per trade to
    // get its order lines and promotion, which tradeReader() relies on too.
    void buildTrades()
    {
        for (int page = 0; page * kTradePageSize < kTrades; ++page) {
            QString rows;
            for (int t = page * kTradePageSize; t < std::min(kTrades, (page + 1) * kTradePageSize); ++t)
                rows += Xml::node("trade", {{"tid", tid(t)}});
            // True while trades remain after this page: for page 18, 1900 < 2000 announces another
            // page, and for page 19, 2000 < 2000 does not.
            const bool hasNext = (page + 1) * kTradePageSize < kTrades;
            m_tradePages.append(Xml::response("trades_sold_get_response",
                                              Xml::element("total_results", QString::number(kTrades))
                                                  + Xml::element("has_next", hasNext ? "true" : "false")
                                                  + "<trades>" + rows + "</trades>"));
        }
        for (int t = 0; t < kTrades; ++t) {
            QString orders;
            for (int o = 0; o < kOrdersPerTrade; ++o) {
                orders += Xml::node("order", {{"oid", tid(t) + QString::number(o)},
                                              {"num_iid", numIid((t + o) % kItems)},
                                              {"sku_id", numIid((t + o) % kItems) + QString::number(o)},
                                              {"title", QStringLiteral("春季新款纯棉长袖衬衫")},
                                              {"num", "1"},
                                              {"price", "59.90"},
                                              {"payment", "59.90"},
                                              {"total_fee", "59.90"},
                                              {"discount_fee", "0.00"},
                                              {"adjust_fee", "0.00"},
                                              {"status", "WAIT_SELLER_SEND_GOODS"},
                                              {"refund_status", "NO_REFUND"},
                                              {"sku_properties_name", QStringLiteral("颜色:红色;尺码:XL")},
                                              {"seller_type", "C"},
                                              {"buyer_rate", "false"},
                                              {"seller_rate", "false"}});
            }
            const QString promotion =
                Xml::node("promotion_detail", {{"id", tid(t) + "P"},
                                               {"promotion_name", QStringLiteral("满100减10")},
                                               {"discount_fee", "10.00"}});
            // The amounts are fixed texts that go with three lines per trade: 3 x 59.90 is the
            // total_fee of 179.70, and the promotion's 10.00 off that is the payment of 169.70.
            // They do not follow a change of kOrdersPerTrade.
            const QString trade = Xml::node("trade",
                                            {{"tid", tid(t)},
                                             {"seller_nick", "owner"},
                                             {"buyer_nick", QStringLiteral("买家%1").arg(t)},
                                             {"title", QStringLiteral("店铺")},
                                             {"type", "fixed"},
                                             {"created", "2024-03-01 10:20:30"},
                                             {"modified", "2024-03-01 11:00:00"},
                                             {"status", "WAIT_SELLER_SEND_GOODS"},
                                             {"payment", "169.70"},
                                             {"total_fee", "179.70"},
                                             {"post_fee", "10.00"},
                                             {"adjust_fee", "0.00"},
                                             {"received_payment", "0.00"},
                                             {"buyer_rate", "false"},
                                             {"seller_rate", "false"},
                                             {"seller_flag", "0"},
                                             {"alipay_no", QStringLiteral("2024030122001%1").arg(t)},
                                             {"receiver_name", QStringLiteral("张三")},
                                             {"receiver_state", QStringLiteral("浙江省")},
                                             {"receiver_city", QStringLiteral("杭州市")},
                                             {"receiver_district", QStringLiteral("西湖区")},
                                             {"receiver_address", QStringLiteral("文三路%1号").arg(t)},
                                             {"receiver_zip", "310000"},
                                             {"receiver_mobile", "13800000000"},
                                             {"buyer_message", QStringLiteral("请尽快发货")},
                                             {"shipping_type", "express"},
                                             {"has_post_fee", "true"},
                                             {"is_3D", "false"}},
                                            "<orders>" + orders + "</orders><promotion_details>" + promotion
                                                + "</promotion_details>");
            m_fullinfo.insert(tid(t), Xml::response("trade_fullinfo_get_response", trade));
        }
    }

    // Unlike the trades, a page of distribution orders brings receivers and lines complete, so one
    // request yields 50 whole orders. The products resemble the items: pages of products, then a
    // SKU reply per product.
    void buildFx()
    {
        for (int page = 0; page * kFxOrderPageSize < kFxOrders; ++page) {
            QString rows;
            const int last = std::min(kFxOrders, (page + 1) * kFxOrderPageSize);
            for (int o = page * kFxOrderPageSize; o < last; ++o) {
                QString lines;
                // Each line sells product (o + l) % kFxProducts with SKU index l, which buildFx()
                // creates below as long as l is less than kSkusPerFxProduct. Its total_fee is 2 x
                // 59.9 = 119.8.
                for (int l = 0; l < kLinesPerFxOrder; ++l) {
                    lines += Xml::node("sub_purchase_order",
                                       {{"fenxiao_id", fenxiaoId(o) + QString::number(l)},
                                        {"id", QStringLiteral("L%1-%2").arg(o).arg(l)},
                                        {"status", "WAIT_SELLER_SEND_GOODS"},
                                        {"tc_order_id", QStringLiteral("TC%1-%2").arg(o).arg(l)},
                                        {"item_id", pid((o + l) % kFxProducts)},
                                        {"sku_id", pid((o + l) % kFxProducts) + QString::number(l)},
                                        {"sku_properties", QStringLiteral("颜色:红色;尺码:XL")},
                                        {"title", QStringLiteral("分销产品 春季新款衬衫")},
                                        {"num", "2"},
                                        {"price", "59.9"},
                                        {"total_fee", "119.8"},
                                        {"distributor_payment", "99.8"},
                                        {"buyer_payment", "119.8"},
                                        {"created", "2024-03-01 10:20:30"}});
                }
                const QString receiver = Xml::node("receiver", {{"name", QStringLiteral("张三")},
                                                                {"mobile_phone", "13800000000"},
                                                                {"state", QStringLiteral("浙江省")},
                                                                {"city", QStringLiteral("杭州市")},
                                                                {"district", QStringLiteral("西湖区")},
                                                                {"address", QStringLiteral("文三路%1号").arg(o)},
                                                                {"zip", "310000"}});
                // The order's sums follow from its lines and the postage of 10: 3 x 119.8 + 10 =
                // 369.4 for total_fee and 3 x 99.8 + 10 = 309.4 for distributor_payment. With
                // another number of lines per order these texts would have to be worked out again.
                rows += Xml::node("purchase_order",
                                  {{"fenxiao_id", fenxiaoId(o)},
                                   {"id", QStringLiteral("PO%1").arg(o)},
                                   {"status", "WAIT_SELLER_SEND_GOODS"},
                                   {"pay_type", "ALIPAY_SURETY"},
                                   {"trade_type", "AGENT"},
                                   {"distributor_username", QStringLiteral("分销商%1").arg(o % 20)},
                                   {"supplier_username", "owner"},
                                   {"created", "2024-03-01 10:20:30"},
                                   {"modified", "2024-03-01 11:00:00"},
                                   {"total_fee", "369.4"},
                                   {"post_fee", "10"},
                                   {"distributor_payment", "309.4"},
                                   {"alipay_no", QStringLiteral("2024030122001%1").arg(o)}},
                                  receiver + "<sub_purchase_orders>" + lines + "</sub_purchase_orders>");
            }
            m_fxOrderPages.append(Xml::response("fenxiao_orders_get_response",
                                                Xml::element("total_results", QString::number(kFxOrders))
                                                    + "<purchase_orders>" + rows + "</purchase_orders>"));
        }
        for (int page = 0; page * kFxProductPageSize < kFxProducts; ++page) {
            QString rows;
            const int last = std::min(kFxProducts, (page + 1) * kFxProductPageSize);
            // The same pass writes the product into its page and its SKUs into m_fxSkus under the
            // pid, so both sides of the lookup come from one product number.
            for (int p = page * kFxProductPageSize; p < last; ++p) {
                rows += Xml::node("fenxiao_product",
                                  {{"pid", pid(p)},
                                   {"name", QStringLiteral("分销产品 春季新款衬衫 %1").arg(p)},
                                   {"outer_id", QStringLiteral("FX%1").arg(p)},
                                   {"productcat_id", QString::number(100 + p % 5)},
                                   {"quantity", QString::number(100 + p % 50)},
                                   {"standard_price", "99.9"},
                                   {"cost_price", "50"},
                                   {"dealer_cost_price", "45.5"},
                                   {"retail_price_low", "69"},
                                   {"retail_price_high", "99"},
                                   {"status", "up"},
                                   {"trade_type", "AGENT"},
                                   {"have_invoice", "true"},
                                   {"have_guarantee", "false"},
                                   {"properties", properties(p % kPropertyCombinations)},
                                   {"created", "2024-01-02 03:04:05"},
                                   {"modified", "2024-03-01 11:00:00"}});
                QString skus;
                for (int s = 0; s < kSkusPerFxProduct; ++s) {
                    skus += Xml::node("fenxiao_sku", {{"id", pid(p) + QString::number(s)},
                                                      {"name", QStringLiteral("颜色:红色;尺码:%1").arg(s)},
                                                      {"properties", properties((p + s) % 40)},
                                                      {"standard_price", "99.9"},
                                                      {"cost_price", "50"},
                                                      {"dealer_cost_price", "45.5"},
                                                      {"outer_id", QStringLiteral("FX%1-%2").arg(p).arg(s)},
                                                      {"quantity", QString::number(10 + s)}});
                }
                m_fxSkus.insert(pid(p), Xml::response("fenxiao_product_skus_get_response",
                                                      "<skus>" + skus + "</skus>"));
            }
            m_fxProductPages.append(Xml::response("fenxiao_products_get_response",
                                                  Xml::element("total_results", QString::number(kFxProducts))
                                                      + "<products>" + rows + "</products>"));
        }
    }

    // Connects each API method with its prepared replies. The handlers do no more than find a
    // stored reply or put together a tiny one, and they run in whichever thread the platform
    // serves from.
    void install()
    {
        // Turns the one-based page_no into a list index. A request without the parameter, or with
        // a text that is no number, reads as 0 and is raised to 1, so it gets the first page;
        // page_no 3 gives index 2. Past the last page QList::value yields an empty reply instead
        // of failing an assertion.
        const auto page = [](const QUrlQuery &query) {
            return std::max(1, FakePlatform::value(query, "page_no").toInt()) - 1;
        };
        m_platform.on("taobao.items.onsale.get",
                      [this, page](const QUrlQuery &query) { return m_itemPages.value(page(query)); });
        m_platform.on("taobao.trades.sold.get",
                      [this, page](const QUrlQuery &query) { return m_tradePages.value(page(query)); });
        // Makes a handler that looks up one parameter. The hash is held by reference, not copied,
        // so it has to be a member that lives as long as the handler. The whole parameter value is
        // the key: an unknown value, or several ids joined in one request, yields an empty reply.
        const auto byKey = [](const QHash<QString, QByteArray> &replies, const char *key) {
            return [&replies, key](const QUrlQuery &query) {
                return replies.value(FakePlatform::value(query, key));
            };
        };
        m_platform.on("taobao.item.skus.get", byKey(m_skus, "num_iids"));
        m_platform.on("taobao.itemcats.get", byKey(m_cats, "cids"));
        m_platform.on("taobao.itempropvalues.get", byKey(m_props, "pvs"));
        m_platform.on("taobao.trade.fullinfo.get", byKey(m_fullinfo, "tid"));
        // The orders wait for shipping; the run's other statuses find none.
        m_platform.on("taobao.fenxiao.orders.get", [this, page](const QUrlQuery &query) {
            if (FakePlatform::value(query, "status") != QLatin1String("WAIT_SELLER_SEND_GOODS"))
                return Xml::response("fenxiao_orders_get_response", Xml::element("total_results", "0"));
            return m_fxOrderPages.value(page(query));
        });
        // The distribution master data: a supplier (user type 2) with products and nothing else.
        m_platform.on("taobao.fenxiao.login.user.get", [](const QUrlQuery &) {
            return Xml::response("fenxiao_login_user_get_response",
                                 Xml::node("login_user", {{"user_type", "2"}, {"nick", "owner"}}));
        });
        // The second argument is used as a yes or no: a null pointer leaves the reply's root
        // without content, any other pointer adds a total_results of 0. Its text is not read.
        const auto empty = [](const char *root, const char *paged) {
            return [root, paged](const QUrlQuery &) {
                return Xml::response(root, paged ? Xml::element("total_results", "0") : QString());
            };
        };
        m_platform.on("taobao.fenxiao.discounts.get", empty("fenxiao_discounts_get_response", nullptr));
        m_platform.on("taobao.fenxiao.productcats.get", empty("fenxiao_productcats_get_response", nullptr));
        m_platform.on("taobao.fenxiao.cooperation.get", empty("fenxiao_cooperation_get_response", "paged"));
        m_platform.on("taobao.fenxiao.grades.get", empty("fenxiao_grades_get_response", nullptr));
        m_platform.on("taobao.fenxiao.products.get",
                      [this, page](const QUrlQuery &query) { return m_fxProductPages.value(page(query)); });
        m_platform.on("taobao.fenxiao.product.skus.get", byKey(m_fxSkus, "product_id"));
    }

    // Replies are stored as finished bytes: lists by page index, hashes by the request parameter
    // that install() pairs them with. They are filled in the constructor and afterwards only read,
    // also once the platform serves from its own thread.
    FakePlatform m_platform;
    QList<QByteArray> m_itemPages;
    QList<QByteArray> m_tradePages;
    QHash<QString, QByteArray> m_skus;
    QHash<QString, QByteArray> m_cats;
    QHash<QString, QByteArray> m_props;
    QHash<QString, QByteArray> m_fullinfo;
    QList<QByteArray> m_fxOrderPages;
    QList<QByteArray> m_fxProductPages;
    QHash<QString, QByteArray> m_fxSkus;
};

// Set by main() before a benchmark runs and valid until main() returns. The floors, the service
// directory and the summary all reach the gateway through it.
BenchGateway *gateway = nullptr;

// The integer values of Kind and Mode serve as keys in the maps below.
enum class Kind { Items, Trades, FxOrders, FxProducts };
// The order in which main() registers the kinds and the summary prints them.
const Kind kKinds[] = {Kind::Items, Kind::Trades, Kind::FxOrders, Kind::FxProducts};
// Client: the floor's requests through DownService::CallApi instead of plain GETs, the XML read
// the same way: its CPU time less the floor's is what the service's request path costs itself.
// FloorSqlite, FloorPostgres (trades and distribution orders): the floor's requests and, per page,
// the rows the mirror writes (trades, order lines and promotions; orders and their lines) read and
// written by hand into an empty database in one transaction with one insert per table.
enum class Mode { Floor, Sqlite, Postgres, Client, FloorSqlite, FloorPostgres };

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Items: return "items";
    case Kind::Trades: return "trades";
    case Kind::FxOrders: return "fxorders";
    case Kind::FxProducts: return "fxprods";
    }
    return "";
}
const char *modeName(Mode mode)
{
    switch (mode) {
    case Mode::Floor: return "floor";
    case Mode::Sqlite: return "sqlite";
    case Mode::Postgres: return "postgres";
    case Mode::Client: return "client";
    case Mode::FloorSqlite: return "floor_sqlite";
    case Mode::FloorPostgres: return "floor_postgres";
    }
    return "";
}

// The result of one run. The functions that perform a run fill in ms and requests; cpuMs is added
// by BM_Download from a ClientCpu around the call, except that windowRun() measures it itself in
// order to leave out opening the window and connecting.
struct Timing
{
    double ms = 0;    // wall time
    double cpuMs = 0; // the client's CPU time: this process less the gateway's thread
    int requests = 0;
    double total() const { return ms; }
    // A default Timing, which stands for a measurement that was skipped, has no requests and
    // yields 0 rather than a division by zero.
    double cpuPerRequestMs() const { return requests > 0 ? cpuMs / requests : 0; }
};

// Every run of each measurement, and the median run.
QMap<QPair<int, int>, QList<Timing>> &allRuns()
{
    // Keyed by kind and mode. The list has to live outside BM_Download, because each run is a
    // registered benchmark of its own with one iteration: the calls for the same pair add to the
    // same list.
    static QMap<QPair<int, int>, QList<Timing>> map;
    return map;
}
QMap<QPair<int, int>, Timing> &results()
{
    // Rewritten after each run with the median of the runs so far, so that the summary finds the
    // median of all of them at the end. A pair that has no run is absent and reads as a zero
    // Timing.
    static QMap<QPair<int, int>, Timing> map;
    return map;
}
// The requests of the last mirror of each kind, which the floor sends again.
QMap<int, QList<QUrlQuery>> &mirroredCalls()
{
    // Filled by BM_Download after a mirror that succeeded, from SQLite or PostgreSQL alike. An
    // empty list tells the other modes that there is nothing to send again.
    static QMap<int, QList<QUrlQuery>> map;
    return map;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double cpuMs(clockid_t clock)
{
    // Whole seconds and nanoseconds are brought to milliseconds: 2 s and 500,000,000 ns give 2500.
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// CPU time of the client: the whole process less the gateway's thread.
class ClientCpu
{
public:
    // Needs serverHandle() to name a running thread, which main() sees to before the benchmarks
    // start. The process clock is the base rather than the clock of the calling thread, so that
    // work the network classes do in helper threads counts for the client. A PostgreSQL server is
    // a process of its own and stays out, while SQLite runs inside this one and is included.
    ClientCpu()
    {
        pthread_getcpuclockid(serverHandle(), &m_server);
        m_start = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuMs(m_server);
    }
    // May be read repeatedly; both clocks keep running, and the difference at construction is
    // taken off each time.
    double elapsed() const { return cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuMs(m_server) - m_start; }

    // Written once, from within the gateway's thread, as pthread_self() there is what identifies
    // it. The function-local static gives the handle one place that main() and the constructor
    // share.
    static pthread_t &serverHandle()
    {
        static pthread_t handle{};
        return handle;
    }

private:
    clockid_t m_server{};
    double m_start = 0;
};

// The same requests as plain GETs through one manager, each reply read as XML, nothing written.
Timing floorRun(const QList<QUrlQuery> &calls, QString &failure)
{
    // The manager is new for each run, so setting up its connection belongs to the measured time,
    // as it does for a mirror in a new window. The requests go out one after another, each waiting
    // for the reply before it, and one manager can therefore reuse its kept-alive connection.
    QNetworkAccessManager manager;
    Timing timing;
    QElapsedTimer timer;
    timer.start();
    for (const QUrlQuery &query : calls) {
        QUrl url(gateway->gateway() + QStringLiteral("/router/rest"));
        url.setQuery(query);
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // finished is delivered through the event loop, so a reply that is still running ends the
        // nested loop. One that has finished already would not emit the signal again, and waiting
        // for it would hang.
        if (!reply->isFinished())
            loop.exec();
        // Body and error are taken before the reply is deleted, as both belong to it.
        const QByteArray body = reply->readAll();
        const bool ok = reply->error() == QNetworkReply::NoError;
        delete reply;
        QDomDocument document;
        // The reading is part of the floor: a client cannot use a reply without parsing it. The
        // first failure ends the run, and the caller then drops the timing instead of counting a
        // shorter run as a fast one.
        if (!ok || !document.setContent(body)) {
            failure = QStringLiteral("floor request failed: ") + url.toString();
            break;
        }
        ++timing.requests;
    }
    timing.ms = elapsedMs(timer);
    return timing;
}

const QStringList &fxOrderColumns()
{
    // The order of the names fixes the order of the values: fxOrderReader() walks this list to
    // collect them and the insert names its columns from it. Names without a matching element in
    // the reply are bound as well, as empty text or as 0, so that the statement has the same 35
    // columns for each row.
    static const QStringList columns = QStringLiteral(
        "fenxiao_id,supplier_memo,pay_type,trade_type,distributor_from,id,status,buyer_nick,memo,tc_order_id,"
        "rece_name,phone,mobile_phone,address,district,city,state,zip,fulladdress,shipping,"
        "logistics_company_name,logistics_id,supplier_from,supplier_username,distributor_username,created,"
        "alipay_no,total_fee,post_fee,distributor_payment,snapshot_url,pay_time,consign_time,modified,dbstatus")
                                           .split(QLatin1Char(','));
    return columns;
}
const QStringList &fxLineColumns()
{
    // Here pfenxiao_id has no element of its own in a line; the reader fills it from the order
    // above, which ties the line to its order. The other names are looked up in the line itself.
    static const QStringList columns = QStringLiteral(
        "pfenxiao_id,fenxiao_id,status,id,refund_fee,tc_order_id,sku_id,old_sku_properties,item_id,"
        "item_outer_id,sku_outer_id,sku_properties,num,title,price,snapshot_url,created,total_fee,"
        "distributor_payment,buyer_payment,dbstatus")
                                           .split(QLatin1Char(','));
    return columns;
}
// Columns bound as numbers instead of text, in orders and lines alike; num is a quantity but takes
// the same path.
const QStringList kFxMoney{"total_fee", "post_fee", "distributor_payment", "refund_fee", "num", "price",
                           "buyer_payment"};

QVariant fxValue(const QDomElement &element, const QString &column)
{
    // Searches direct children alone, so the total_fee of an order is its own 369.4 and not the
    // 119.8 of a line nested deeper. An element that is not there gives an empty text, which
    // becomes 0 for a numeric column.
    const QString text = element.firstChildElement(column).text();
    if (kFxMoney.contains(column))
        return text.toDouble();
    return text;
}

// Rows read from the replies by hand and written by hand: per page one transaction with one
// multi-row insert per table, its values bound in order (positional placeholders: the cheapest
// binding either driver offers).
class HandWrittenRows
{
public:
    explicit HandWrittenRows(const QSqlDatabase &db) : m_db(db) {}

    // One row of table; values in the order of columns (the same columns for every row).
    void add(const QString &table, const QStringList &columns, const QVariantList &values)
    {
        // Rows are laid end to end in one flat list, since write() binds by position. Each call
        // therefore has to bring as many values as there are columns, or the values of later rows
        // would slide into wrong columns. The reference is used within this call alone, as adding
        // another table may move the list's elements.
        Table &rows = tableOf(table);
        rows.columns = columns;
        rows.values.append(values);
        ++rows.rows;
    }

    // The rows added since the last write; throws AppError.
    void write()
    {
        // One transaction covers all tables of the page, so an order and its lines are committed
        // together. An error leaves through AppError before commit() is reached.
        DbTransaction transaction(m_db);
        for (Table &rows : m_tables) {
            // Without rows the statement would end in an empty values list, which is not valid
            // SQL. This also lets a reply without orders pass through here with nothing inserted.
            if (rows.rows == 0)
                continue;
            // Prepared once per row count, as pages repeat their size.
            std::shared_ptr<QSqlQuery> &query = rows.statements[rows.rows];
            // A page of 50 distribution orders uses one statement with 50 tuples and one with 150
            // for the lines, and the next 39 pages find both prepared. Pages of another size get a
            // statement of their own beside these.
            if (!query) {
                query = std::make_shared<QSqlQuery>(m_db);
                if (!query->prepare(multiRowInsert(rows.name, rows.columns, rows.rows)))
                    throw AppError(query->lastError().text());
            }
            // All rows go into one statement, so the number of placeholders is rows times columns:
            // 300 order lines of 23 columns make 6900. Databases limit that number, which matters
            // when page sizes or columns grow.
            for (const QVariant &value : std::as_const(rows.values))
                query->addBindValue(value);
            // exec() also puts the binding position back to the start, so the next page's
            // addBindValue() calls overwrite the values from the first placeholder on.
            if (!query->exec())
                throw AppError(query->lastError().text());
            // The values go but the prepared statements stay; clearing matters because the next
            // page adds to the same list.
            rows.values.clear();
            rows.rows = 0;
        }
        transaction.commit();
    }

private:
    // What is pending for one table together with its prepared statements, keyed by the number of
    // rows they insert. The shared pointer lets Table be copied within the list without preparing
    // again.
    struct Table
    {
        QString name;
        QStringList columns;
        QVariantList values;
        qsizetype rows = 0;
        QHash<qsizetype, std::shared_ptr<QSqlQuery>> statements;
    };

    // Tables are written in the order they were first added to.
    Table &tableOf(const QString &name)
    {
        // A linear search is enough for the two or three tables of a kind. The name is compared
        // exactly as the reader writes it.
        for (Table &rows : m_tables) {
            if (rows.name == name)
                return rows;
        }
        m_tables.append(Table{name, {}, {}, 0, {}});
        return m_tables.last();
    }

    // insert into table(columns) values (?,...),(?,...) for rows rows.
    static QString multiRowInsert(const QString &table, const QStringList &columns, qsizetype rows)
    {
        // For columns a and b and two rows of table t this gives: insert into t(a,b)
        // values(?,?),(?,?). Names are put in as they are and not quoted, so they have to come
        // from the constant lists here.
        QStringList marks(columns.size(), QStringLiteral("?"));
        const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        return QStringLiteral("insert into %1(%2) values%3")
            .arg(table, columns.join(QLatin1Char(',')), QStringList(rows, tuple).join(QLatin1Char(',')));
    }

    // The handle shares the connection of the database it was copied from, so this object and its
    // statements have to be gone before that connection is closed.
    QSqlDatabase m_db;
    QList<Table> m_tables;
};

// Reads one reply into rows; true when a page is complete and its rows are to be written.
using HandReader = std::function<bool(const QDomDocument &, HandWrittenRows &)>;

// Each page's distribution orders and their lines.
HandReader fxOrderReader()
{
    // Keeps no state between replies, because a page of orders is complete in itself. A reply
    // without purchase_orders, such as that for a status with no orders, gives a null element: the
    // loop adds nothing, and the write that follows has no rows to insert.
    return [](const QDomDocument &document, HandWrittenRows &rows) {
        const QDomElement list = document.documentElement().firstChildElement(QStringLiteral("purchase_orders"));
        static const QStringList receiverColumns =
            QStringLiteral("phone,mobile_phone,address,district,city,state,zip").split(QLatin1Char(','));
        for (QDomElement order = list.firstChildElement(); !order.isNull(); order = order.nextSiblingElement()) {
            const QDomElement receiver = order.firstChildElement(QStringLiteral("receiver"));
            QVariantList values;
            for (const QString &column : fxOrderColumns()) {
                // The receiver's columns are nested one level deeper and need to be told from the
                // order's own. Two of them are special: rece_name is called name in the reply, and
                // fulladdress is joined from state, city, district and address, such as
                // 浙江省杭州市西湖区文三路7号.
                if (column == QLatin1String("rece_name"))
                    values.append(receiver.firstChildElement(QStringLiteral("name")).text());
                else if (receiverColumns.contains(column))
                    values.append(receiver.firstChildElement(column).text());
                else if (column == QLatin1String("fulladdress"))
                    values.append(receiver.firstChildElement(QStringLiteral("state")).text()
                                  + receiver.firstChildElement(QStringLiteral("city")).text()
                                  + receiver.firstChildElement(QStringLiteral("district")).text()
                                  + receiver.firstChildElement(QStringLiteral("address")).text());
                else
                    values.append(fxValue(order, column));
            }
            rows.add(QStringLiteral("fx_PurchaseOrder"), fxOrderColumns(), values);
            const QDomElement subs = order.firstChildElement(QStringLiteral("sub_purchase_orders"));
            for (QDomElement line = subs.firstChildElement(); !line.isNull(); line = line.nextSiblingElement()) {
                QVariantList lineValues;
                for (const QString &column : fxLineColumns()) {
                    // The parent's fenxiao_id is stored in each of its lines; the line has an
                    // element of the same name with a number of its own, which goes to the
                    // fenxiao_id column.
                    lineValues.append(column == QLatin1String("pfenxiao_id")
                                          ? QVariant(order.firstChildElement(QStringLiteral("fenxiao_id")).text())
                                          : fxValue(line, column));
                }
                rows.add(QStringLiteral("fx_SubPurchaseOrder"), fxLineColumns(), lineValues);
            }
        }
        return true;
    };
}

// A column of a trade, order line or promotion as the mirror stores it.
struct HandColumn
{
    // How the text of an element is converted before binding. Text is the default for descriptions
    // without a suffix.
    enum Form { Text, Money, Integer, Flag, Time };
    QString column;
    Form form = Text;
    QString element;
};

QVariant handValue(const QString &text, HandColumn::Form form)
{
    // The conversions also define what an empty text becomes: 0 for money, integers and flags, a
    // null for a time, an empty text otherwise. handTable() uses this to work out the value of a
    // column whose element is not in the reply. A flag counts as set for the exact text true and
    // for nothing else.
    switch (form) {
    case HandColumn::Money: return text.toDouble();
    case HandColumn::Integer: return text.toLongLong();
    case HandColumn::Flag: return text == QLatin1String("true") ? 1 : 0;
    case HandColumn::Time: return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
    case HandColumn::Text: break;
    }
    return text;
}

// The columns of one table, found by their elements in one pass over a row.
struct HandTable
{
    // columns, names and missing run in parallel: the same index means the same column in all
    // three, and byElement maps a tag to that index.
    QList<HandColumn> columns;
    QStringList names;
    QHash<QString, qsizetype> byElement;
    QVariantList missing; // what a row without the element stores
};

// "name" is text, "name:m" money, ":i" integer, ":f" flag, ":t" date-time, "name=element" read
// from another element.
HandTable handTable(const QString &description)
{
    HandTable table;
    // An example for each form: adjust_fee:m is a money column read from the element adjust_fee,
    // and type1=type is a text column type1 read from the element type.
    for (const QString &item : description.split(QLatin1Char(','))) {
        HandColumn column;
        QString name = item;
        // The suffix is taken off before the equals sign is searched for, so in an item with both
        // the suffix comes last, after the element's name. A letter other than m, i or f makes the
        // column a time.
        if (name.contains(QLatin1Char(':'))) {
            const QChar form = name.back();
            column.form = form == QLatin1Char('m')   ? HandColumn::Money
                          : form == QLatin1Char('i') ? HandColumn::Integer
                          : form == QLatin1Char('f') ? HandColumn::Flag
                                                     : HandColumn::Time;
            name.chop(2);
        }
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // Without an equals sign the index is -1, and left(-1) returns the whole name, which then
        // serves as the element too.
        column.column = name.left(equals);
        column.element = equals >= 0 ? name.mid(equals + 1) : column.column;
        // The size before the append is the index the column is about to get, so this line has to
        // come before the column is added.
        table.byElement.insert(column.element, table.columns.size());
        table.names.append(column.column);
        table.missing.append(handValue(QString(), column.form));
        table.columns.append(column);
    }
    return table;
}

QVariantList handRow(const QDomElement &row, const HandTable &table)
{
    // Starts from the values for absent elements and replaces those that are found, so the result
    // has a value for each column, in order. Walking the children once with a hash lookup avoids a
    // search through the row for each of the nearly fifty trade columns. Children that are not
    // columns, such as orders, are passed over, and of two equal tags the later one counts.
    QVariantList values = table.missing;
    for (QDomElement child = row.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const auto column = table.byElement.constFind(child.tagName());
        if (column != table.byElement.cend())
            values[*column] = handValue(child.text(), table.columns.at(*column).form);
    }
    return values;
}

// Each page's trades with their order lines and promotions: the list page names the trades, the
// trades' full-info replies bring them; the page is written once its last trade is in.
HandReader tradeReader()
{
    // The tables are static because their descriptions are parsed once and then only read; the
    // count of awaited trades is not, as each reader needs its own.
    static const HandTable trade = handTable(QStringLiteral(
        "adjust_fee:m,alipay_no,available_confirm_fee:m,buyer_alipay_no,buyer_area,buyer_email,buyer_message,"
        "buyer_memo,buyer_nick,buyer_obtain_point_fee:m,buyer_rate:f,cod_fee:m,cod_status,created:t,"
        "has_post_fee:f,is_3D:f,modified:t,num:i,num_iid,payment:m,pic_path,point_fee:m,post_fee:m,price:m,"
        "real_point_fee:m,received_payment:m,receiver_address,receiver_city,receiver_district,receiver_mobile,"
        "receiver_name,receiver_phone,receiver_state,receiver_zip,seller_flag:i,seller_nick,seller_memo,"
        "seller_rate:f,shipping_type,snapshot_url,status,tid,timeout_action_time:t,title,total_fee:m,trade_from,"
        "type1=type"));
    static const HandTable order = handTable(QStringLiteral(
        "tid,adjust_fee:m,buyer_rate:f,cid,discount_fee:m,is_oversold:f,num:i,num_iid,oid,payment:m,pic_path,"
        "price:m,refund_status,seller_rate:f,seller_type,sku_id,sku_properties_name,snapshot_url,status,"
        "timeout_action_time:t,title,total_fee:m,refund_id"));
    static const HandTable promotion = handTable(QStringLiteral(
        "id,promotion_name,discount_fee:m,gift_item_name,gift_item_id,gift_item_num:i,promotion_desc,"
        "promotion_id"));
    // The address column is joined from other columns rather than read, so it stays out of the
    // description and comes last, where the reader appends its value.
    static const QStringList tradeNames = QStringList(trade.names) << QStringLiteral("address");
    // A line in the reply carries no tid; its column is kept in the table so that the position
    // exists, and the reader puts the trade's tid there.
    static const qsizetype tidColumn = order.names.indexOf(QStringLiteral("tid"));
    // Held through a shared pointer because std::function copies what it stores: copies of the
    // reader then count down together.
    auto waiting = std::make_shared<int>(0);
    return [waiting](const QDomDocument &document, HandWrittenRows &rows) {
        const QDomElement root = document.documentElement();
        const QDomElement list = root.firstChildElement(QStringLiteral("trades"));
        // A reply with a trades element is a list page and sets the count anew, so the full
        // replies of a page have to arrive before the next list does. A list of 100 sets 100; the
        // replies that follow take it to 99, 98 and so on, and the one that reaches 0 reports the
        // page complete. An empty list is complete at once.
        if (!list.isNull()) {
            *waiting = 0;
            for (QDomElement row = list.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
                ++*waiting;
            return *waiting == 0;
        }
        const QDomElement element = root.firstChildElement(QStringLiteral("trade"));
        QVariantList values = handRow(element, trade);
        // Looked up by name in the same table that produced the values, so a change in the
        // description's order does no harm.
        const QVariant tid = values.at(trade.names.indexOf(QStringLiteral("tid")));
        // City, district and address make up this column, without the state, unlike the
        // fulladdress of a distribution order: 杭州市西湖区文三路7号.
        values.append(values.at(trade.names.indexOf(QStringLiteral("receiver_city"))).toString()
                      + values.at(trade.names.indexOf(QStringLiteral("receiver_district"))).toString()
                      + values.at(trade.names.indexOf(QStringLiteral("receiver_address"))).toString());
        rows.add(QStringLiteral("tb_trade"), tradeNames, values);
        const QDomElement orders = element.firstChildElement(QStringLiteral("orders"));
        for (QDomElement line = orders.firstChildElement(); !line.isNull(); line = line.nextSiblingElement()) {
            QVariantList lineValues = handRow(line, order);
            lineValues[tidColumn] = tid;
            rows.add(QStringLiteral("tb_order"), order.names, lineValues);
        }
        const QDomElement promotions = element.firstChildElement(QStringLiteral("promotion_details"));
        for (QDomElement each = promotions.firstChildElement(); !each.isNull(); each = each.nextSiblingElement())
            rows.add(QStringLiteral("tb_PromotionDetail"), promotion.names, handRow(each, promotion));
        // Counts this trade as done after its rows were added, so the write that a true result
        // triggers includes the last trade of the page.
        return --*waiting == 0;
    };
}

bool hasWrittenFloor(Kind kind)
{
    // Guards the functions below: handReader() and mirroredTables() treat any kind other than
    // Trades as distribution orders, so callers ask here first. A new kind with a hand-written
    // floor needs a change in all three.
    return kind == Kind::Trades || kind == Kind::FxOrders;
}

HandReader handReader(Kind kind)
{
    return kind == Kind::Trades ? tradeReader() : fxOrderReader();
}

// The tables a kind's mirror writes, and the rows they hold.
QStringList mirroredTables(Kind kind)
{
    if (kind == Kind::Trades)
        return {QStringLiteral("tb_trade"), QStringLiteral("tb_order"), QStringLiteral("tb_PromotionDetail")};
    return {QStringLiteral("fx_PurchaseOrder"), QStringLiteral("fx_SubPurchaseOrder")};
}
QMap<QString, int> rowCounts(const QSqlDatabase &db, Kind kind)
{
    QMap<QString, int> counts;
    // Counting takes place outside the timed part, for the mirror as for the floor. The map
    // compares by table name and number, so a single differing table makes two results unequal.
    for (const QString &table : mirroredTables(kind))
        counts.insert(table, Sql::scalar(db, QStringLiteral("select count(*) from ") + table).toInt());
    return counts;
}
// The rows the last mirror of each kind left, which its floor must write as well.
QMap<int, QMap<QString, int>> &mirroredRows()
{
    // Kept per kind, not per database: the mirrors on SQLite and PostgreSQL write to the same
    // entry, and either floor is compared with the latest one.
    static QMap<int, QMap<QString, int>> map;
    return map;
}

// The floor's requests, each reply read by hand and each page's rows written by hand: one
// transaction, one insert per table.
Timing writtenFloorRun(Kind kind, Backend backend, const QList<QUrlQuery> &calls, QString &failure)
{
    // Each run gets a database of its own, ready before the timer starts. It is declared before
    // the rows, so that their prepared statements are destroyed before the database is.
    TestDatabase database(backend);
    const QSqlDatabase db = database.db();
    QNetworkAccessManager manager;
    HandWrittenRows rows(db);
    const HandReader read = handReader(kind);
    Timing timing;
    QElapsedTimer timer;
    timer.start();
    try {
        for (const QUrlQuery &query : calls) {
            QUrl url(gateway->gateway() + QStringLiteral("/router/rest"));
            url.setQuery(query);
            QNetworkReply *reply = manager.get(QNetworkRequest(url));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            if (!reply->isFinished())
                loop.exec();
            const QByteArray body = reply->readAll();
            delete reply;
            QDomDocument document;
            if (!document.setContent(body)) {
                failure = QStringLiteral("floor request failed: ") + url.toString();
                break;
            }
            ++timing.requests;
            // The reader decides when a page is complete. For distribution orders that is after
            // each reply, for trades after the last full reply of a page, so that both write page
            // by page.
            if (read(document, rows))
                rows.write();
        }
    } catch (const AppError &error) {
        failure = error.message();
    }
    timing.ms = elapsedMs(timer);
    // A floor that wrote less than the mirror would look fast and make the ratio meaningless, so
    // differing counts fail the run. An earlier failure is kept, as the counts after an aborted
    // run would differ anyway and hide the cause.
    if (failure.isEmpty() && rowCounts(db, kind) != mirroredRows().value(int(kind)))
        failure = QStringLiteral("the floor wrote other rows than the mirror");
    return timing;
}

// The recorded requests again through the service's CallApi (signed anew), each reply read as XML.
Timing clientRun(DownService &service, const QList<QUrlQuery> &calls, QString &failure)
{
    // Parameters of the protocol rather than of the request. They are taken out of the recorded
    // query because CallApi signs the call anew; method is handed over as an argument of its own,
    // and what is left goes in as the request's parameters.
    static const QStringList system{"method", "session", "timestamp", "format", "app_key", "v",
                                    "sign_method", "sign"};
    Timing timing;
    QElapsedTimer timer;
    timer.start();
    for (const QUrlQuery &query : calls) {
        Tapi_params params;
        // Fully decoded, because the recorded values are percent-encoded for the URL and would
        // otherwise be encoded a second time.
        for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (!system.contains(name))
                params.append({name, value});
        }
        QString reply;
        QDomDocument document;
        if (!service.CallApi(FakePlatform::value(query, QStringLiteral("method")), params, reply)
            || !document.setContent(reply)) {
            // The last log line is quoted as the reason. With an empty log the index is -1, for
            // which value() gives an empty text.
            failure = QStringLiteral("CallApi failed: ") + service.log()->lines().value(service.log()->lineCount() - 1);
            break;
        }
        ++timing.requests;
    }
    timing.ms = elapsedMs(timer);
    return timing;
}

// A program directory for the service: the gateway, the owner's nick, an untouched database
// setting (the benchmark hands the service its database).
class ServiceDir
{
public:
    // options: the [DOWNOPTION] lines.
    explicit ServiceDir(const QString &options = {})
    {
        // The program directory is a setting of the whole process, so one ServiceDir may exist at
        // a time. It has to be created before the window or service that works from it and
        // destroyed after them, which the order of the locals in windowRun() and BM_Download
        // brings about.
        AppPaths::setProgramDir(m_dir.path());
        write(QStringLiteral("Install.ini"), QStringLiteral("[Platform]\ngateway_url=%1\n").arg(gateway->gateway()));
        // The options are appended directly below the section header, so each has to be a complete
        // line with its line break, as optionOf() returns them.
        write(QStringLiteral("Config.ini"), QStringLiteral("[SHOP]\nNICK=owner\n[DOWNOPTION]\n") + options);
    }
    // Runs before m_dir is destroyed, so the setting is reset before the temporary directory is
    // removed.
    ~ServiceDir() { AppPaths::setProgramDir(QString()); }

private:
    void write(const QString &name, const QString &text)
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    QTemporaryDir m_dir;
};

QStringList redLines(const ServiceLog &log)
{
    QStringList red;
    // A line's position in the list is also the index for its colour. Errors are recognised by the
    // colour the host gives them, which is how a run that went on after an error is still noticed.
    const QStringList lines = log.lines();
    for (int i = 0; i < lines.size(); ++i) {
        if (log.lineColor(i) == ServiceLog::colorOf(DownloadHost::Error))
            red.append(lines.at(i));
    }
    return red;
}

// The kind's download option, alone.
QString optionOf(Kind kind)
{
    switch (kind) {
    case Kind::Items: return QStringLiteral("down_11=1\n");
    case Kind::Trades: return QStringLiteral("down_1=1\n");
    case Kind::FxOrders: return QStringLiteral("down_6=1\n");
    case Kind::FxProducts: return QStringLiteral("down_17=1\n");
    }
    return {};
}

QAbstractButton *button(const TfrmAPI &window, const char *name)
{
    // The name is the object name in the window. The callers click the result without a test, so
    // it has to name an existing button.
    return window.findChild<QAbstractButton *>(QLatin1String(name));
}

// The mirror as the user runs it, from the press of "手动下载" until the run has ended.
Timing windowRun(Kind kind, const DbConfig &config, QString &failure)
{
    // Declared ahead of the window, so that the two ini files exist when the window is built and
    // remain until it is gone.
    const ServiceDir dir(optionOf(kind));
    TfrmAPI window;
    DownService &service = *window.service();
    ServiceRoutines::install(service);
    // Replaces the database setting before the connect button is pressed; the ini file of
    // ServiceDir leaves it untouched.
    service.settings().db = config;
    window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();
    button(window, "btConn")->click();
    if (!service.isConnected()) {
        failure = QStringLiteral("the service could not connect");
        return {};
    }
    // What the shop panel sets after the connection.
    service.setRequestValues({QStringLiteral("店"), QStringLiteral("owner"), QStringLiteral("session-key"),
                              QStringLiteral("12345678"), QStringLiteral("secret")});

    Timing timing;
    QEventLoop ended;
    // Connected before the press so that the end of the run cannot be missed. The press returns
    // before the run begins, and the run takes place inside ended.exec(), where the signal can end
    // the loop.
    QObject::connect(&service, &DownService::idle, &ended, &QEventLoop::quit);
    // Both clocks start here, after connecting and showing the window, so that what is measured is
    // the download and the painting that goes with it.
    const ClientCpu cpu;
    QElapsedTimer timer;
    timer.start();
    button(window, "btMDown")->click();
    ended.exec();
    timing.ms = elapsedMs(timer);
    timing.cpuMs = cpu.elapsed();
    // Taken from the gateway instead of the client, so it counts the requests that were received.
    // It is right for this run because BM_Download cleared the record just before.
    timing.requests = gateway->requests();

    // Two conditions make a run count: no red line in the log, and the closing text at the end of
    // the last line. The first red line is reported, since later ones are often its consequences.
    const QStringList errors = redLines(*service.log());
    if (!errors.isEmpty())
        failure = errors.first();
    else if (!service.log()->lines().value(service.log()->lineCount() - 1).endsWith(QStringLiteral("本次下载完成")))
        failure = QStringLiteral("the run did not end: ") + service.log()->lines().value(service.log()->lineCount() - 1);
    return timing;
}

// One run of one kind in one mode. The mirrors record their requests and row counts, and the other
// modes work from these, so a mirror of the same kind has to have succeeded first. After
// SkipWithError the function returns at once, so that neither the run list nor the median takes in
// a failed run.
void BM_Download(benchmark::State &state, Kind kind, Mode mode)
{
    if ((mode == Mode::Postgres || mode == Mode::FloorPostgres)
        && !TestDatabase::unavailableReason(Backend::Postgres).isEmpty()) {
        state.SkipWithError("ZU_PG_PORT is not set");
        return;
    }
    // Happens when a filter on the command line leaves the mirrors out, or when they failed.
    if (mode != Mode::Sqlite && mode != Mode::Postgres && mirroredCalls().value(int(kind)).isEmpty()) {
        state.SkipWithError("no mirror ran before the floor");
        return;
    }
    QList<Timing> &runs = allRuns()[{int(kind), int(mode)}];
    for (auto _ : state) {
        Timing timing;
        // The gateway records the requests of all modes. Starting from an empty record is what
        // makes requests() and calls() below refer to this run alone.
        gateway->clearCalls();
        if (mode == Mode::Floor) {
            QString failure;
            const ClientCpu cpu;
            timing = floorRun(mirroredCalls().value(int(kind)), failure);
            timing.cpuMs = cpu.elapsed();
            if (!failure.isEmpty()) {
                state.SkipWithError(failure.toStdString().c_str());
                return;
            }
        } else if (mode == Mode::FloorSqlite || mode == Mode::FloorPostgres) {
            QString failure;
            const ClientCpu cpu;
            timing = writtenFloorRun(kind, mode == Mode::FloorPostgres ? Backend::Postgres : Backend::Sqlite,
                                     mirroredCalls().value(int(kind)), failure);
            timing.cpuMs = cpu.elapsed();
            if (!failure.isEmpty()) {
                state.SkipWithError(failure.toStdString().c_str());
                return;
            }
        } else if (mode == Mode::Client) {
            // The directory precedes the service here too, and both are set up before the CPU
            // clock starts. No download option is set, as the calls are made directly and no run
            // is started.
            const ServiceDir dir;
            DownService service;
            service.setRequestValues({QStringLiteral("店"), QStringLiteral("owner"), QStringLiteral("session-key"),
                                      QStringLiteral("12345678"), QStringLiteral("secret")});
            QString failure;
            const ClientCpu cpu;
            timing = clientRun(service, mirroredCalls().value(int(kind)), failure);
            timing.cpuMs = cpu.elapsed();
            if (!failure.isEmpty()) {
                state.SkipWithError(failure.toStdString().c_str());
                return;
            }
        } else {
            // Each mirror starts from an empty database, as a first download does, in a window of
            // its own (its network manager's connections start afresh too).
            TestDatabase database(mode == Mode::Postgres ? Backend::Postgres : Backend::Sqlite);
            QString failure;
            timing = windowRun(kind, database.config(), failure);
            if (!failure.isEmpty()) {
                state.SkipWithError(failure.toStdString().c_str());
                return;
            }
            // Reached only after a successful mirror, so a failed one leaves the earlier record in
            // place. The row counts have to be read here as well, while the database still exists.
            mirroredCalls()[int(kind)] = gateway->calls();
            if (hasWrittenFloor(kind))
                mirroredRows()[int(kind)] = rowCounts(database.db(), kind);
        }
        // The library expects seconds for manual timing, hence the division. The time set is the
        // run's own, without creating the database or opening the window.
        state.SetIterationTime(timing.total() / 1000);
        runs.append(timing);
        state.counters["requests"] = timing.requests;
        state.counters["cpu_us_per_request"] = timing.cpuPerRequestMs() * 1000;
    }
    // Sorts a copy, so that the list itself keeps the runs in the order they were made. The middle
    // element is taken: index 1 of three runs; with an even number it is the upper of the two
    // middle ones, index 2 of four.
    QList<Timing> sorted = runs;
    std::sort(sorted.begin(), sorted.end(), [](const Timing &a, const Timing &b) { return a.total() < b.total(); });
    if (!sorted.isEmpty())
        results()[{int(kind), int(mode)}] = sorted.at(sorted.size() / 2);
}

void printRow(const char *name, const Timing &floor, const Timing &sqlite, const Timing &postgres)
{
    // A ratio above 1 means slower than the floor: 600 ms against 400 ms prints 1.50. Without a
    // floor it prints 0 instead of dividing by zero, and a skipped PostgreSQL shows zeros
    // throughout.
    const auto ratio = [&floor](const Timing &t) {
        return floor.total() > 0 ? t.total() / floor.total() : 0.0;
    };
    std::printf("%-8s %6d %9.0f %7.3f | %9.0f %6.2f %7.3f | %9.0f %6.2f %7.3f\n", name, floor.requests,
                floor.total(), floor.cpuPerRequestMs(), sqlite.total(), ratio(sqlite), sqlite.cpuPerRequestMs(),
                postgres.total(), ratio(postgres), postgres.cpuPerRequestMs());
}

void printSummary()
{
    std::printf("\nmedians; sqlite and pg: through the window, from the press of 手动下载 to the run's end\n");
    std::printf("%-8s %6s %9s %7s | %9s %6s %7s | %9s %6s %7s\n", "", "reqs", "floor ms", "cpu ms",
                "sqlite ms", "ratio", "cpu ms", "pg ms", "ratio", "cpu ms");
    // Indexed by the integer value of the mode, which holds because Floor, Sqlite and Postgres are
    // the first three of Mode. A value put in front of them or between them would shift the
    // columns or run past the array.
    Timing all[3];
    for (const Kind kind : kKinds) {
        Timing row[3];
        for (const Mode mode : {Mode::Floor, Mode::Sqlite, Mode::Postgres}) {
            row[int(mode)] = results().value({int(kind), int(mode)});
            // The last row adds up the medians of the kinds. Its CPU time per request is the
            // summed time over the summed requests, so a kind with many requests weighs more than
            // one with few.
            all[int(mode)].ms += row[int(mode)].ms;
            all[int(mode)].cpuMs += row[int(mode)].cpuMs;
            all[int(mode)].requests += row[int(mode)].requests;
        }
        printRow(kindName(kind), row[0], row[1], row[2]);
    }
    printRow("all", all[0], all[1], all[2]);
    std::printf("\nthe service's request path alone (DownService::CallApi, same requests, XML read):\n");
    for (const Kind kind : kKinds) {
        const Timing floor = results().value({int(kind), int(Mode::Floor)});
        const Timing client = results().value({int(kind), int(Mode::Client)});
        // Both sides send the same requests and read the XML, so the difference in CPU time per
        // request is what the service adds. With 0.30 ms for the client and 0.20 ms for the floor
        // its own share is 0.10 ms.
        std::printf("%-8s %9.0f ms, %6.2f x floor, cpu %.3f ms per request, of it its own %.3f ms\n",
                    kindName(kind), client.total(), floor.total() > 0 ? client.total() / floor.total() : 0.0,
                    client.cpuPerRequestMs(), client.cpuPerRequestMs() - floor.cpuPerRequestMs());
    }
    std::printf("\nagainst the floor that writes the same rows by hand (each reply read by hand, per page one\n"
                "transaction with one insert per table):\n");
    for (const Kind kind : kKinds) {
        // The kinds without a hand-written floor have no result to compare with and would print
        // zeros.
        if (!hasWrittenFloor(kind))
            continue;
        const Timing sqlite = results().value({int(kind), int(Mode::Sqlite)});
        const Timing postgres = results().value({int(kind), int(Mode::Postgres)});
        const Timing floorSqlite = results().value({int(kind), int(Mode::FloorSqlite)});
        const Timing floorPostgres = results().value({int(kind), int(Mode::FloorPostgres)});
        std::printf("%-8s sqlite %.0f ms against %.0f ms: %.2f x; postgres %.0f ms against %.0f ms: %.2f x\n",
                    kindName(kind), sqlite.total(), floorSqlite.total(),
                    floorSqlite.total() > 0 ? sqlite.total() / floorSqlite.total() : 0.0, postgres.total(),
                    floorPostgres.total(), floorPostgres.total() > 0 ? postgres.total() / floorPostgres.total() : 0.0);
    }
    std::printf("cpu ms: the client's CPU time per request (the gateway's thread not counted)\n");
    std::printf("connections the gateway accepted over all runs: %d\n", gateway->connections());
    std::printf("goal through the window: items, trades, products <= 1.5 x floor on SQLite, <= 2 x on\n"
                "PostgreSQL (trades against the floor that writes its rows); distribution orders <= 3 x on both;\n"
                "client CPU per request a small fraction of a millisecond\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which picks the platform plugin. A value
    // set by the user is kept, so the window can be watched on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the service's log is a text document
    benchmark::Initialize(&argc, argv);
    BenchGateway benchGateway;
    // The pointer is set before anything that uses it is run, and the gateway is built in the main
    // thread before the other thread serves from it.
    gateway = &benchGateway;
    QThread thread;
    thread.start();
    // A QObject can be pushed to another thread only from the thread it lives in. Moving the
    // gateway out can thus be done from here, but bringing it back needs code that runs over
    // there, which calls queued on this object provide.
    QObject inGatewayThread; // runs the calls that must be made in the gateway's thread
    inGatewayThread.moveToThread(&thread);
    // Blocks until the handle is stored; otherwise a ClientCpu could ask for the clock of a thread
    // that is not yet known.
    QMetaObject::invokeMethod(
        &inGatewayThread, [] { ClientCpu::serverHandle() = pthread_self(); }, Qt::BlockingQueuedConnection);
    benchGateway.serveFrom(thread);
    // A value that is no integer reads as 0; then nothing is registered and the summary prints
    // zeros.
    const int iterations = qEnvironmentVariableIsSet("ZU_BENCH_ITERATIONS")
                               ? qEnvironmentVariableIntValue("ZU_BENCH_ITERATIONS")
                               : 3;
    for (const Kind kind : kKinds) {
        // Run by run, each measurement in turn; the mirror on SQLite first: the floor sends its
        // requests again.
        for (int run = 0; run < iterations; ++run) {
            // The registered benchmarks run in this order, which is what lets the measurements of
            // a kind alternate and puts a mirror ahead of the modes that need its record. With
            // three runs there are 18 entries each for trades and distribution orders and 12 each
            // for items and distribution products.
            for (const Mode mode : {Mode::Sqlite, Mode::Postgres, Mode::Floor, Mode::Client, Mode::FloorSqlite,
                                    Mode::FloorPostgres}) {
                if ((mode == Mode::FloorSqlite || mode == Mode::FloorPostgres) && !hasWrittenFloor(kind))
                    continue;
                const std::string name = std::string("download/") + kindName(kind) + "/" + modeName(mode);
                // One iteration per entry, so that the library neither repeats a run by its own
                // estimate nor breaks the alternation. The entries of one measurement share a
                // name, and allRuns() brings their times together. Manual time makes the library
                // report the wall time taken inside the run.
                benchmark::RegisterBenchmark(name.c_str(), BM_Download, kind, mode)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    // The platform and the helper object return to the main thread, where they are destroyed when
    // main() ends. The call blocks so that the move is complete before the thread is told to stop;
    // once its event loop has ended, a queued call would not be carried out.
    QMetaObject::invokeMethod(
        &inGatewayThread,
        [&] {
            benchGateway.serveFrom(*app.thread()); // back before its thread ends
            inGatewayThread.moveToThread(app.thread());
        },
        Qt::BlockingQueuedConnection);
    // The wait is needed because destroying a QThread that is still running aborts the program.
    thread.quit();
    thread.wait();
    return 0;
}
