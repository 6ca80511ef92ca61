// Purchase receipts, supplier settlements and supplier payments saved and audited through their
// windows (TfrmPurch, TfrmSettle, TfrmPay shown offscreen), on SQLite and on PostgreSQL (skipped
// when ZU_PG_PORT is unset), while the supplier has 2,500, 10,000 and 20,000 other audited
// receipts still open. Each document is entered as the user enters it: "新建", the supplier's
// code typed into its editor, the receipt's rows by "添加明细" with the commodity code and the
// quantity typed into the grid, the settlement's vouchers and the payment's settlement ticked in
// the picker "添加明细" opens, the fees typed into their grid; then the toolbar's "保存" and "审核"
// clicked, the confirmation answered OK, the window showing the stored document after each.
// The floor of each kind performs the same effects by hand in the fewest statements: the number
// from the counter, the master row, each detail table's rows in one statement, the state moves of
// the document and of the documents it takes in, the stock and the supplier's account, one
// transaction for the save and one for the audit. Only the two button clicks (and the floor's two transactions) are timed, not
// the entry that fills the window. Every figure is the median of the runs (ZU_BENCH_RUNS, default
// 3); the goal is a cost per document that does not grow with the open receipts and at most
// 2 x the floor.
// Run: build/bench/bench_settle (under scripts/with-postgres.sh for PostgreSQL).
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "MessageBoxRecorder.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/DataGrid.h"
#include "modules/finance/zuSRM70/ufrmPay.h"
#include "modules/finance/zuSRM70/ufrmSettle.h"
#include "modules/finance/zuSRM70/ufrmSettleSelected.h"
#include "modules/finance/zuSRM70/ufrmVoucherSelected.h"
#include "modules/stock/ufrmPurch.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr int kDocuments = 100; // of each kind, per run and scale
constexpr int kVouchers = 10;   // receipts per settlement
constexpr int kRows = 10;       // rows per receipt
const QString kSupplier = QStringLiteral("000001");
const QList<int> kScales{2500, 10000, 20000};

// ZU_BENCH_OPEN (e.g. "2500") narrows the runs to some of the scales, for profiling one of them.
QList<int> scales()
{
    const QString chosen = qEnvironmentVariable("ZU_BENCH_OPEN");
    if (chosen.isEmpty())
        return kScales;
    QList<int> picked;
    for (const QString &each : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts))
        picked.append(each.trimmed().toInt());
    return picked;
}

enum Kind { Receipt, Settlement, Payment, KindCount };
const char *const kKindNames[] = {"receipts", "settlements", "payments"};

QString commodity(int r)
{
    return QStringLiteral("20001%1").arg(r, 3, 10, QLatin1Char('0'));
}

void fail(const QString &what)
{
    std::fprintf(stderr, "bench_settle: %s\n", qPrintable(what));
    std::exit(1);
}

// The supplier, its goods, the fee items and `open` audited receipts that stay open.
void seed(const QSqlDatabase &db, int open)
{
    using namespace PurchaseFixture;
    addSupplier(db, kSupplier, QStringLiteral("甲供应商"));
    addGoods(db, QStringLiteral("20001"), QStringLiteral("衬衫"), kSupplier);
    for (int r = 0; r < kRows; ++r)
        addCommodity(db, commodity(r), QStringLiteral("20001"), 10 + r, 20 + r);
    DbTransaction transaction(db);
    for (int item = 1; item <= 2; ++item)
        Sql::exec(db,
                  QStringLiteral("insert into zu_earn_pay(item_id,item_name,item_type) values(:i,'费用',1)"),
                  {{QStringLiteral("i"), item}});
    SqlStatement receipt(db, QStringLiteral("insert into zu_purch_master(purch_id,supplier_code,storage_id,"
                                            "purch_money,purch_state,audit_ren,audit_time) "
                                            "values(:id,:s,1,:m,2,'李四',{{NOW}})"));
    for (int n = 0; n < open; ++n)
        receipt.exec({{QStringLiteral("id"), QStringLiteral("JH9%1").arg(n, 7, 10, QLatin1Char('0'))},
                      {QStringLiteral("s"), kSupplier},
                      {QStringLiteral("m"), 10 + n % 90}});
    transaction.commit();
    // Both planners see the tables as they stand, as a database in use has been analysed.
    Sql::exec(db, QStringLiteral("analyze"));
}

void settleEvents()
{
    for (int i = 0; i < 2; ++i)
        QApplication::processEvents();
}

void click(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    if (!button)
        fail(QStringLiteral("no button %1").arg(QString::fromLatin1(name)));
    button->click();
}

// Save and audit by the toolbar; the time of the two clicks in ms.
double saveAndAudit(DocumentWindow &window, MessageBoxRecorder &boxes)
{
    boxes.clear();
    QElapsedTimer timer;
    timer.start();
    click(window, "m_LBSave");
    click(window, "m_LBAudit");
    const double ms = timer.nsecsElapsed() / 1e6;
    for (const MessageBoxRecorder::Box &box : boxes.boxes()) {
        if (box.kind != MessageBoxPresenter::Kind::Question)
            fail(QStringLiteral("the window said: %1").arg(box.text));
    }
    if (window.masterQuery()->value(window.kind().stateColumn).toInt() != 2)
        fail(QStringLiteral("%1 was not audited").arg(window.FDocID));
    return ms;
}

// A new document as the user starts one: "新建", then the supplier's code typed into its editor
// (which looks up the supplier's name), then the other header fields.
void newDocument(DocumentWindow &window, const QVariantMap &header)
{
    click(window, "m_LBNew");
    settleEvents();
    auto *supplier = window.findChild<QWidget *>(QStringLiteral("cxDBButtonEdit1"));
    if (!supplier)
        fail(QStringLiteral("no supplier editor"));
    QTest::mouseClick(supplier, Qt::LeftButton);
    QTest::keyClicks(supplier, kSupplier);
    QTest::keyClick(supplier, Qt::Key_Return);
    settleEvents();
    SqlDataSet *master = window.masterQuery();
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        master->setValue(it.key(), it.value());
    master->post();
}

// Types a value into a row's cell as the grid's editor writes it, and lets the window react.
void typeCell(DocumentWindow &window, int row, const QString &field, const QVariant &value)
{
    DataGrid *grid = window.grid();
    const QModelIndex index = grid->model()->index(row, grid->columnOfField(field));
    if (!grid->model()->setData(index, value, Qt::EditRole))
        fail(QStringLiteral("the grid refused %1").arg(field));
    settleEvents();
}

// Answers the pick dialog that the next action opens by ticking the candidates whose `key` is
// among `chosen` and pressing "选择好了".
template <class Picker> void pickWhenShown(const QString &key, const QStringList &chosen)
{
    auto *timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, key, chosen] {
        auto *picker = qobject_cast<Picker *>(QApplication::activeModalWidget());
        if (!picker || !picker->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        const QSet<QString> wanted(chosen.cbegin(), chosen.cend());
        SqlDataSet *candidates = picker->mainQuery();
        for (int row = 0; row < candidates->recordCount(); ++row) {
            if (!wanted.contains(candidates->valueAt(row, key).toString()))
                continue;
            candidates->setCurrentRow(row);
            candidates->setValue(QStringLiteral("selected"), 1);
            candidates->post();
        }
        picker->selectedClick();
    });
    timer->start();
}

struct Timing
{
    double ms[KindCount] = {0, 0, 0};
};

// The three windows, kDocuments of each: receipts of kRows rows, settlements of kVouchers of
// those receipts with two fees, payments of one settlement each.
Timing throughWindows(MessageBoxRecorder &boxes)
{
    Timing t;
    QStringList receipts;
    {
        TfrmPurch window;
        window.show();
        settleEvents();
        for (int n = 0; n < kDocuments; ++n) {
            newDocument(window, {{QStringLiteral("storage_id"), 1}});
            // Each row: "添加明细", the code typed (the commodity's prices come with it), the quantity.
            for (int r = 0; r < kRows; ++r) {
                click(window, "m_LBNewItem");
                const int row = window.detailQuery()->recordCount() - 1;
                typeCell(window, row, QStringLiteral("commodity_code"), commodity(r));
                typeCell(window, row, QStringLiteral("purch_num"), 1 + r);
            }
            t.ms[Receipt] += saveAndAudit(window, boxes);
            receipts.append(window.FDocID);
        }
    }
    // The settlements take in the receipts just made and the oldest open ones.
    const QSqlDatabase db = Session::database();
    QSqlQuery open = Sql::exec(db, QStringLiteral("select purch_id from zu_purch_master "
                                                  "where purch_state=2 order by purch_id"));
    QStringList vouchers;
    while (open.next() && vouchers.size() < kDocuments * kVouchers)
        vouchers.append(open.value(0).toString());
    open.finish();
    QStringList settlements;
    {
        TfrmSettle window;
        window.show();
        settleEvents();
        for (int n = 0; n < kDocuments; ++n) {
            newDocument(window, {});
            // The vouchers ticked in the picker "添加明细" opens, the fees typed into their grid.
            pickWhenShown<TfrmVoucherSelected>(QStringLiteral("voucher_id"), vouchers.mid(n * kVouchers, kVouchers));
            click(window, "m_LBNewItem");
            settleEvents();
            if (window.detailQuery()->recordCount() != kVouchers)
                fail(QStringLiteral("the picker gave %1 vouchers").arg(window.detailQuery()->recordCount()));
            for (int item = 1; item <= 2; ++item) {
                click(window, "m_LBFeeInsert");
                window.feeQuery()->setValue(QStringLiteral("outlay_id"), item);
                window.feeQuery()->setValue(QStringLiteral("outlay_money"), 1.5 * item);
                window.feeQuery()->post();
            }
            t.ms[Settlement] += saveAndAudit(window, boxes);
            settlements.append(window.FDocID);
        }
    }
    {
        TfrmPay window;
        window.show();
        settleEvents();
        for (const QString &settleId : std::as_const(settlements)) {
            newDocument(window, {{QStringLiteral("receive_ren"), QStringLiteral("王五")}});
            pickWhenShown<TfrmSettleSelected>(QStringLiteral("settle_id"), {settleId});
            click(window, "m_LBNewItem");
            settleEvents();
            if (window.detailQuery()->recordCount() != 1)
                fail(QStringLiteral("the picker gave no settlement"));
            t.ms[Payment] += saveAndAudit(window, boxes);
        }
    }
    const int paid = Sql::scalar(db, QStringLiteral("select count(*) from zu_purch_master where purch_state=4"))
                         .toInt();
    if (paid != kDocuments * kVouchers)
        fail(QStringLiteral("%1 receipts paid, not %2").arg(paid).arg(kDocuments * kVouchers));
    return t;
}

// --- the floor: the same effects in the fewest statements, written by hand ---

QString numbered(const QString &prefix, int n)
{
    return prefix + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

QString keyList(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral(":k%1").arg(i));
    return names.join(QLatin1Char(','));
}

// "insert into t(a,b) values(:a0,:b0),(:a1,:b1),...": the rows of a document in one statement.
QString manyRows(const QString &head, const QStringList &columns, int count)
{
    QStringList tuples;
    for (int i = 0; i < count; ++i) {
        QStringList values;
        for (const QString &column : columns)
            values.append(QStringLiteral(":%1%2").arg(column).arg(i));
        tuples.append(QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return head + QStringLiteral("(") + columns.join(QLatin1Char(',')) + QStringLiteral(") values")
           + tuples.join(QLatin1Char(','));
}

Timing floor(const QSqlDatabase &db)
{
    Timing t;
    SqlStatement counter(db, QStringLiteral("insert into zu_tables(table_name,num) values(:key,1) "
                                            "on conflict(table_name) do update "
                                            "set num=coalesce(zu_tables.num,0)+1 returning num"));
    auto take = [&](const QString &key) {
        QSqlQuery &q = counter.exec({{QStringLiteral("key"), key}});
        q.next();
        const int n = q.value(0).toInt();
        q.finish();
        return n;
    };
    SqlStatement account(db, QStringLiteral("insert into zu_supplier_account(supplier_code,begin_money,add_money,"
                                            "del_money,settle_money,outlay_money,pay_money) "
                                            "values(:s,0,:add,0,:settle,:outlay,:pay) on conflict(supplier_code) "
                                            "do update set add_money=zu_supplier_account.add_money+:add,"
                                            "settle_money=zu_supplier_account.settle_money+:settle,"
                                            "outlay_money=zu_supplier_account.outlay_money+:outlay,"
                                            "pay_money=zu_supplier_account.pay_money+:pay"));
    auto book = [&](double add, double settle, double outlay, double pay) {
        account.exec({{QStringLiteral("s"), kSupplier},
                      {QStringLiteral("add"), add},
                      {QStringLiteral("settle"), settle},
                      {QStringLiteral("outlay"), outlay},
                      {QStringLiteral("pay"), pay}});
    };
    const QString audited = QStringLiteral("'李四'");

    // Receipts: rows in, stock per storage and commodity, the commodity's totals, the account.
    SqlStatement receiptMaster(db, QStringLiteral("insert into zu_purch_master(purch_id,supplier_code,storage_id,"
                                                  "purch_money,purch_state,input_ren,input_time) "
                                                  "values(:id,:s,1,:m,1,'张三',{{NOW}})"));
    SqlStatement receiptRows(db, manyRows(QStringLiteral("insert into zu_purch_detail"),
                                          {QStringLiteral("purch_id"), QStringLiteral("seq"),
                                           QStringLiteral("commodity_code"), QStringLiteral("purch_num"),
                                           QStringLiteral("cost_price"), QStringLiteral("sales_price")},
                                          kRows));
    SqlStatement receiptAudit(db, QStringLiteral("update zu_purch_master set purch_state=2,audit_ren=")
                                      + audited + QStringLiteral(",audit_time={{NOW}} where purch_id=:id and purch_state=1"));
    SqlStatement stock(db, QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                                          "select 1,d.commodity_code,d.purch_num,d.purch_num*d.cost_price,"
                                          "d.purch_num*d.sales_price from zu_purch_detail d where d.purch_id=:id "
                                          "on conflict(storage_id,commodity_code) do update set "
                                          "stock=zu_stock.stock+excluded.stock,"
                                          "stock_cmoney=zu_stock.stock_cmoney+excluded.stock_cmoney,"
                                          "stock_smoney=zu_stock.stock_smoney+excluded.stock_smoney"));
    SqlStatement commodities(db, QStringLiteral("update zu_commodity set stock=coalesce(zu_commodity.stock,0)+d.purch_num,"
                                                "stock_money=coalesce(zu_commodity.stock_money,0)+d.purch_num*d.cost_price,"
                                                "last_cost_price=d.cost_price from zu_purch_detail d "
                                                "where d.purch_id=:id and d.commodity_code=zu_commodity.commodity_code"));
    QElapsedTimer timer;
    for (int n = 0; n < kDocuments; ++n) {
        timer.start();
        QString id;
        double money = 0;
        {
            DbTransaction transaction(db);
            id = numbered(QStringLiteral("JH"), take(QStringLiteral("zu_purch_master")));
            for (int r = 0; r < kRows; ++r)
                money += (1 + r) * (10 + r);
            receiptMaster.exec({{QStringLiteral("id"), id}, {QStringLiteral("s"), kSupplier}, {QStringLiteral("m"), money}});
            QVariantMap rows;
            for (int r = 0; r < kRows; ++r) {
                rows.insert(QStringLiteral("purch_id%1").arg(r), id);
                rows.insert(QStringLiteral("seq%1").arg(r), r + 1);
                rows.insert(QStringLiteral("commodity_code%1").arg(r), commodity(r));
                rows.insert(QStringLiteral("purch_num%1").arg(r), 1 + r);
                rows.insert(QStringLiteral("cost_price%1").arg(r), 10 + r);
                rows.insert(QStringLiteral("sales_price%1").arg(r), 20 + r);
            }
            receiptRows.exec(rows);
            transaction.commit();
        }
        {
            DbTransaction transaction(db);
            receiptAudit.exec({{QStringLiteral("id"), id}});
            stock.exec({{QStringLiteral("id"), id}});
            commodities.exec({{QStringLiteral("id"), id}});
            book(money, 0, 0, 0);
            transaction.commit();
        }
        t.ms[Receipt] += timer.nsecsElapsed() / 1e6;
    }

    // Settlements: rows in, the receipts taken in moved to settled by their keys, the account.
    QSqlQuery open = Sql::exec(db, QStringLiteral("select purch_id,purch_money from zu_purch_master "
                                                  "where purch_state=2 order by purch_id"));
    QList<QPair<QString, double>> vouchers;
    while (open.next() && vouchers.size() < kDocuments * kVouchers)
        vouchers.append({open.value(0).toString(), open.value(1).toDouble()});
    open.finish();
    SqlStatement settleMaster(db, QStringLiteral("insert into zu_settle_master(settle_id,supplier_code,settle_money,"
                                                 "outlay_money,settle_state,input_ren,input_time) "
                                                 "values(:id,:s,:m,4.5,1,'张三',{{NOW}})"));
    SqlStatement settleRows(db, manyRows(QStringLiteral("insert into zu_settle_detail"),
                                         {QStringLiteral("settle_id"), QStringLiteral("voucher_id"),
                                          QStringLiteral("voucher_type"), QStringLiteral("voucher_money"),
                                          QStringLiteral("audit_ren")},
                                         kVouchers));
    SqlStatement fees(db, manyRows(QStringLiteral("insert into zu_outlay_detail"),
                                   {QStringLiteral("settle_id"), QStringLiteral("outlay_id"),
                                    QStringLiteral("outlay_money")},
                                   2));
    SqlStatement settleAudit(db, QStringLiteral("update zu_settle_master set settle_state=2,audit_ren=") + audited
                                     + QStringLiteral(",audit_time={{NOW}} where settle_id=:id and settle_state=1"));
    SqlStatement settleVouchers(db, QStringLiteral("update zu_purch_master set purch_state=3 where purch_id in (%1) "
                                                   "and purch_state=2 and supplier_code=:s")
                                        .arg(keyList(kVouchers)));
    QStringList settlements;
    for (int n = 0; n < kDocuments; ++n) {
        timer.start();
        QString id;
        double money = 0;
        {
            DbTransaction transaction(db);
            id = numbered(QStringLiteral("JS"), take(QStringLiteral("zu_settle_master")));
            for (int v = 0; v < kVouchers; ++v)
                money += vouchers.at(n * kVouchers + v).second;
            settleMaster.exec({{QStringLiteral("id"), id}, {QStringLiteral("s"), kSupplier}, {QStringLiteral("m"), money}});
            QVariantMap rows;
            for (int v = 0; v < kVouchers; ++v) {
                rows.insert(QStringLiteral("settle_id%1").arg(v), id);
                rows.insert(QStringLiteral("voucher_id%1").arg(v), vouchers.at(n * kVouchers + v).first);
                rows.insert(QStringLiteral("voucher_type%1").arg(v), 1);
                rows.insert(QStringLiteral("voucher_money%1").arg(v), vouchers.at(n * kVouchers + v).second);
                rows.insert(QStringLiteral("audit_ren%1").arg(v), QStringLiteral("李四"));
            }
            settleRows.exec(rows);
            QVariantMap fee;
            for (int item = 0; item < 2; ++item) {
                fee.insert(QStringLiteral("settle_id%1").arg(item), id);
                fee.insert(QStringLiteral("outlay_id%1").arg(item), item + 1);
                fee.insert(QStringLiteral("outlay_money%1").arg(item), 1.5 * (item + 1));
            }
            fees.exec(fee);
            transaction.commit();
        }
        {
            DbTransaction transaction(db);
            settleAudit.exec({{QStringLiteral("id"), id}});
            QVariantMap keys{{QStringLiteral("s"), kSupplier}};
            for (int v = 0; v < kVouchers; ++v)
                keys.insert(QStringLiteral("k%1").arg(v), vouchers.at(n * kVouchers + v).first);
            if (settleVouchers.exec(keys).numRowsAffected() != kVouchers)
                fail(QStringLiteral("floor: a voucher of %1 was not open").arg(id));
            book(0, money, 4.5, 0);
            transaction.commit();
        }
        t.ms[Settlement] += timer.nsecsElapsed() / 1e6;
        settlements.append(id);
    }

    // Payments: rows in, the settlement paid, its receipts paid, the account.
    SqlStatement payMaster(db, QStringLiteral("insert into zu_pay_master(pay_id,supplier_code,receive_ren,"
                                              "receive_money,pay_state,input_ren,input_time) "
                                              "values(:id,:s,'王五',:m,1,'张三',{{NOW}})"));
    SqlStatement payRow(db, QStringLiteral("insert into zu_pay_detail(pay_id,settle_id) values(:id,:settle)"));
    SqlStatement payAudit(db, QStringLiteral("update zu_pay_master set pay_state=2,audit_ren=") + audited
                                  + QStringLiteral(",audit_time={{NOW}} where pay_id=:id and pay_state=1"));
    SqlStatement paySettlement(db, QStringLiteral("update zu_settle_master set settle_state=3 where settle_id=:settle "
                                                  "and settle_state=2 and supplier_code=:s"));
    SqlStatement payVouchers(db, QStringLiteral("update zu_purch_master set purch_state=4 where purch_id in (%1) "
                                                "and purch_state=3").arg(keyList(kVouchers)));
    for (int n = 0; n < kDocuments; ++n) {
        timer.start();
        QString id;
        {
            DbTransaction transaction(db);
            id = numbered(QStringLiteral("FK"), take(QStringLiteral("zu_pay_master")));
            payMaster.exec({{QStringLiteral("id"), id}, {QStringLiteral("s"), kSupplier}, {QStringLiteral("m"), 100}});
            payRow.exec({{QStringLiteral("id"), id}, {QStringLiteral("settle"), settlements.at(n)}});
            transaction.commit();
        }
        {
            DbTransaction transaction(db);
            payAudit.exec({{QStringLiteral("id"), id}});
            paySettlement.exec({{QStringLiteral("settle"), settlements.at(n)}, {QStringLiteral("s"), kSupplier}});
            QVariantMap keys;
            for (int v = 0; v < kVouchers; ++v)
                keys.insert(QStringLiteral("k%1").arg(v), vouchers.at(n * kVouchers + v).first);
            payVouchers.exec(keys);
            book(0, 0, 0, 100);
            transaction.commit();
        }
        t.ms[Payment] += timer.nsecsElapsed() / 1e6;
    }
    return t;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = std::max(1, qEnvironmentVariableIntValue("ZU_BENCH_RUNS") > 0
                                     ? qEnvironmentVariableIntValue("ZU_BENCH_RUNS")
                                     : 3);
    MessageBoxRecorder boxes;
    std::printf("%-9s %7s %-12s %12s %12s %7s   (ms per document, median of %d runs)\n", "backend", "open",
                "kind", "window", "floor", "ratio", runs);
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        if (!TestDatabase::unavailableReason(backend).isEmpty()) {
            std::printf("%-9s skipped: %s\n", "postgres", qPrintable(TestDatabase::unavailableReason(backend)));
            continue;
        }
        for (const int open : scales()) {
            std::vector<double> window[KindCount], bare[KindCount];
            for (int run = 0; run < runs; ++run) {
                {
                    TestDatabase database(backend);
                    seed(database.db(), open);
                    Session::open(database.config(), QStringLiteral("E01"), QStringLiteral("张三"));
                    const Timing t = throughWindows(boxes);
                    Session::close();
                    for (int k = 0; k < KindCount; ++k)
                        window[k].push_back(t.ms[k]);
                }
                {
                    TestDatabase database(backend);
                    seed(database.db(), open);
                    const Timing t = floor(database.db());
                    for (int k = 0; k < KindCount; ++k)
                        bare[k].push_back(t.ms[k]);
                }
            }
            for (int k = 0; k < KindCount; ++k) {
                const double w = median(window[k]) / kDocuments;
                const double f = median(bare[k]) / kDocuments;
                std::printf("%-9s %7d %-12s %12.3f %12.3f %7.2f\n",
                            backend == Backend::Sqlite ? "sqlite" : "postgres", open, kKindNames[k], w, f,
                            f > 0 ? w / f : 0.0);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
