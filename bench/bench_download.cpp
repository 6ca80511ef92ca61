// Mirroring 2,000 items with 4 SKUs each and 2,000 trades with 3 order lines each from a fake
// gateway on loopback, on SQLite and on PostgreSQL (skipped when ZU_PG_PORT is unset), against the
// floor: the same requests and the same XML reading with no database work. Prints both and their
// ratio. Run: build/bench/bench_download (under scripts/with-postgres.sh for PostgreSQL).
#include "FakeDownloadHost.h"
#include "FakePlatform.h"
#include "TestDatabase.h"

#include "service/download/DownloadHost.h"
#include "service/download/ItemDownload.h"
#include "service/download/PagedFetch.h"
#include "service/download/TradeDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kItems = 2000;
constexpr int kSkusPerItem = 4;
constexpr int kTrades = 2000;
constexpr int kOrdersPerTrade = 3;
constexpr int kItemPageSize = 20;
constexpr int kTradePageSize = 100;
constexpr int kPropertyCombinations = 40;

QString numIid(int n)
{
    return QString::number(600000000000LL + n);
}
QString tid(int n)
{
    return QString::number(900000000000LL + n);
}
QString properties(int n)
{
    return QStringLiteral("1627207:%1;20509:%2").arg(28300 + n % 10).arg(28310 + n / 10);
}

// Every reply is built once; the gateway only looks it up, so that its own share of the time stays
// small beside the client's.
class BenchGateway
{
public:
    BenchGateway()
    {
        buildItems();
        buildTrades();
        install();
    }

    QString gateway() const { return m_platform.gateway(); }
    int requests() const { return int(m_platform.calls().size()); }
    void clearCalls() { m_platform.clearCalls(); }

private:
    void buildItems()
    {
        for (int page = 0; page * kItemPageSize < kItems; ++page) {
            QString rows;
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
        for (int p = 0; p < kPropertyCombinations; ++p) {
            const QString values = Xml::node("prop_value", {{"name_alias", colors.at(p % 10)}})
                                   + Xml::node("prop_value", {{"name_alias", sizes.at(p / 10)}});
            m_props.insert(properties(p), Xml::response("itempropvalues_get_response",
                                                        "<prop_values>" + values + "</prop_values>"));
        }
    }

    void buildTrades()
    {
        for (int page = 0; page * kTradePageSize < kTrades; ++page) {
            QString rows;
            for (int t = page * kTradePageSize; t < std::min(kTrades, (page + 1) * kTradePageSize); ++t)
                rows += Xml::node("trade", {{"tid", tid(t)}});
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

    void install()
    {
        const auto page = [](const QUrlQuery &query) {
            return std::max(1, FakePlatform::value(query, "page_no").toInt()) - 1;
        };
        m_platform.on("taobao.items.onsale.get",
                      [this, page](const QUrlQuery &query) { return m_itemPages.value(page(query)); });
        m_platform.on("taobao.trades.sold.get",
                      [this, page](const QUrlQuery &query) { return m_tradePages.value(page(query)); });
        const auto byKey = [](const QHash<QString, QByteArray> &replies, const char *key) {
            return [&replies, key](const QUrlQuery &query) {
                return replies.value(FakePlatform::value(query, key));
            };
        };
        m_platform.on("taobao.item.skus.get", byKey(m_skus, "num_iids"));
        m_platform.on("taobao.itemcats.get", byKey(m_cats, "cids"));
        m_platform.on("taobao.itempropvalues.get", byKey(m_props, "pvs"));
        m_platform.on("taobao.trade.fullinfo.get", byKey(m_fullinfo, "tid"));
    }

    FakePlatform m_platform;
    QList<QByteArray> m_itemPages;
    QList<QByteArray> m_tradePages;
    QHash<QString, QByteArray> m_skus;
    QHash<QString, QByteArray> m_cats;
    QHash<QString, QByteArray> m_props;
    QHash<QString, QByteArray> m_fullinfo;
};

BenchGateway *gateway = nullptr;

enum class Kind { Items, Trades };
enum class Mode { Floor, Sqlite, Postgres };

const char *kindName(Kind kind)
{
    return kind == Kind::Items ? "items" : "trades";
}
const char *modeName(Mode mode)
{
    return mode == Mode::Floor ? "floor" : mode == Mode::Sqlite ? "sqlite" : "postgres";
}

struct Timing
{
    double fetchMs = 0; // requests, XML and the rows' own requests
    double writeMs = 0; // the pages' transactions
    double total() const { return fetchMs + writeMs; }
};

// The best run of each measurement.
QMap<QPair<int, int>, Timing> &results()
{
    static QMap<QPair<int, int>, Timing> map;
    return map;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The routine's own loop (PagedFetch::run without its log lines), timed by phase; the floor
// fetches every page the same way and writes nothing.
Timing runPages(PagedFetch &fetch, bool write)
{
    Timing timing;
    int page = 1;
    int pages = 0;
    for (;;) {
        FetchedPage fetched;
        QElapsedTimer timer;
        timer.start();
        const bool called = fetch.fetchPage(page, fetched);
        timing.fetchMs += elapsedMs(timer);
        if (!called)
            break;
        if (fetched.totalRead)
            pages = fetched.pages;
        if (write) {
            timer.restart();
            fetch.writePage(fetched.rows);
            timing.writeMs += elapsedMs(timer);
        }
        ++page;
        if (page > pages && !(fetched.hasNext && fetched.listed > 0))
            break;
    }
    return timing;
}

Timing download(FakeDownloadHost &host, Kind kind, Mode mode)
{
    const QDateTime now = QDateTime::currentDateTime();
    const bool write = mode != Mode::Floor;
    if (kind == Kind::Items) {
        ItemDownload items(host);
        PagedFetch fetch(host, items.itemsDescription(0));
        return runPages(fetch, write);
    }
    TradeDownload trades(host);
    PagedFetch fetch(host,
                     trades.tradesDescription(TTrade_Status::WAIT_SELLER_SEND_GOODS, now.addDays(-1), now));
    return runPages(fetch, write);
}

void BM_Download(benchmark::State &state, Kind kind, Mode mode)
{
    const Backend backend = mode == Mode::Postgres ? Backend::Postgres : Backend::Sqlite;
    if (!TestDatabase::unavailableReason(backend).isEmpty()) {
        state.SkipWithError("ZU_PG_PORT is not set");
        return;
    }
    Timing best;
    for (auto _ : state) {
        // Each mirror starts from an empty database, as a first download does.
        TestDatabase database(backend);
        FakeDownloadHost host(database.db(), gateway->gateway());
        gateway->clearCalls();
        const Timing timing = download(host, kind, mode);
        state.SetIterationTime(timing.total() / 1000);
        if (best.total() == 0 || timing.total() < best.total())
            best = timing;
        state.counters["requests"] = gateway->requests();
        state.counters["write_ms"] = timing.writeMs;
        const QStringList errors = host.texts(DownloadHost::Error);
        if (!errors.isEmpty()) {
            state.SkipWithError(errors.value(0).toStdString().c_str());
            return;
        }
    }
    results()[{int(kind), int(mode)}] = best;
}

void printRow(const char *name, const Timing &floor, const Timing &sqlite, const Timing &postgres)
{
    const auto ratio = [&floor](const Timing &t) {
        return floor.total() > 0 ? t.total() / floor.total() : 0.0;
    };
    std::printf("%-8s %10.0f | %10.0f %10.0f %6.2f | %10.0f %10.0f %6.2f\n", name, floor.total(),
                sqlite.total(), sqlite.writeMs, ratio(sqlite), postgres.total(), postgres.writeMs,
                ratio(postgres));
}

void printSummary()
{
    std::printf("\n%-8s %10s | %10s %10s %6s | %10s %10s %6s\n", "", "floor ms", "sqlite ms", "of which db",
                "ratio", "postgres ms", "of which db", "ratio");
    Timing all[3];
    for (const Kind kind : {Kind::Items, Kind::Trades}) {
        Timing row[3];
        for (const Mode mode : {Mode::Floor, Mode::Sqlite, Mode::Postgres}) {
            row[int(mode)] = results().value({int(kind), int(mode)});
            all[int(mode)].fetchMs += row[int(mode)].fetchMs;
            all[int(mode)].writeMs += row[int(mode)].writeMs;
        }
        printRow(kindName(kind), row[0], row[1], row[2]);
    }
    printRow("both", all[0], all[1], all[2]);
    std::printf("goal: mirror <= 1.5 x floor on SQLite, <= 2 x floor on PostgreSQL\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchGateway benchGateway;
    gateway = &benchGateway;
    const int iterations = qEnvironmentVariableIsSet("ZU_BENCH_ITERATIONS")
                               ? qEnvironmentVariableIntValue("ZU_BENCH_ITERATIONS")
                               : 2;
    for (const Kind kind : {Kind::Items, Kind::Trades}) {
        for (const Mode mode : {Mode::Floor, Mode::Sqlite, Mode::Postgres}) {
            const std::string name = std::string("download/") + kindName(kind) + "/" + modeName(mode);
            benchmark::RegisterBenchmark(name.c_str(), BM_Download, kind, mode)
                ->Iterations(iterations)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
