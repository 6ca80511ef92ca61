// Many staff at once on one PostgreSQL database, run by hand (not part of the test suite):
//
//   scripts/with-postgres.sh build/bench/load_staff [CLIENTS [SECONDS]]     (default 20 clients, 90 s)
//
// Starts CLIENTS client processes (this program again with --client) on one fresh database. Each
// enters, saves and audits documents in turn through the document mechanism on the datasets and
// statements of their windows: purchase receipts into the main storage, transfers from it to a
// second storage, counter sales to member cards (earning points) and points redemptions (spending
// them), over a shared set of 12 commodities and 6 cards, rows in random order. A refusal or a
// failure (a deadlock or serialization failure included) is what the user would be shown; the
// client notes it and goes on. Before the crowd one client runs alone for a third of the time.
// At the end the database is checked against what the clients reported:
//   - no number used twice, no document reported and missing, no row of one lost;
//   - no document audited twice and none half-applied: the stock of every commodity in every
//     storage equals the sum over its audited documents, and the commodity's total the sum over
//     its storages;
//   - card points: earned equals the sum of the card's sales, redeemed the sum of its audited
//     redemptions, and never more redeemed than earned;
//   - the supplier's account equals its audited receipts.
// Prints documents per second and the slowest save+audit, alone and in the crowd; exit code 1
// when a check fails.
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/Database.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/fulfilment/CounterSale.h"
#include "modules/members/VipSwapCard.h"
#include "modules/members/VipSwapDocument.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/StockTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Must be at least 3, the most that a document asks of someCommodities; with fewer, the documents
// would get fewer rows. A small set makes the clients meet on the same stock rows.
constexpr int kCommodities = 12;
constexpr int kCards = 6;
const QString kSupplier = QStringLiteral("000001");

// Appends three digits to the goods code 20001 under which seed adds the commodities: commodity(7)
// is 20001007.
QString commodity(int n)
{
    return QStringLiteral("20001%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Numbers start at 1, so card(0) is 0000000001 and card(5) is 0000000006.
QString card(int n)
{
    return QStringLiteral("%1").arg(n + 1, 10, 10, QLatin1Char('0'));
}

// --- a client -----------------------------------------------------------------------------------

class Client
{
public:
    // The seed fixes the client's sequence of random numbers. Two runs still differ in how the
    // clients interleave, and so in what each of them meets.
    Client(const QSqlDatabase &db, const QString &employee, quint32 seed)
        : m_db(db), m_employee(employee), m_random(seed)
    {
    }

    // One document of the kind in turn, saved and audited; prints "doc KIND ID ROWS MS", or
    // "refused KIND message" / "failed KIND message" as the user would read it.
    void once(int turn)
    {
        // The order must match the cases of the switch below: turn 5 gives 5 % 4 = 1, a transfer
        // in both. verify looks the documents up by these same words.
        static const char *const kinds[] = {"receipt", "transfer", "sale", "redemption"};
        const char *kind = kinds[turn % 4];
        // Started before the datasets are opened, so the time printed covers opening and filling
        // them as well as save and audit.
        QElapsedTimer timer;
        timer.start();
        try {
            int rows = 0;
            QString id;
            switch (turn % 4) {
            case 0:
                id = receipt(rows);
                break;
            case 1:
                id = transfer(rows);
                break;
            case 2:
                id = sale(rows);
                break;
            default:
                id = redemption(rows);
                break;
            }
            // Only a redemption returns an empty id, when its card has no points to spend. The
            // turn then prints nothing and counts as neither a document nor a refusal.
            if (id.isEmpty())
                return;
            // crowd splits this line at the spaces and reads the parts by position, so the order
            // of the fields must stay the same on both sides and the id must not contain a space.
            m_out << "doc " << kind << ' ' << id << ' ' << rows << ' ' << timer.nsecsElapsed() / 1e6 << '\n';
        } catch (const DocumentRefusal &refusal) {
            m_out << "refused " << kind << ' ' << refusal.message() << '\n';
        } catch (const AppError &error) {
            // crowd reads one message per line. A line break inside a message would cut it short,
            // and the rest would match none of the prefixes.
            m_out << "failed " << kind << ' ' << QString(error.message()).replace(QLatin1Char('\n'), QLatin1Char(' '))
                  << '\n';
        }
        // Flushing after each turn hands the line to the parent at once, so a client that ends
        // early does not take its earlier reports with it.
        m_out.flush();
    }

private:
    // Closes the dataset and opens it again with a null key, ready for the rows of a new document.
    // The key is the name of the query's parameter, which differs by kind.
    void openEmpty(SqlDataSet &set, const QString &key)
    {
        set.close();
        set.setConnectionName(m_db.connectionName());
        set.setParam(key, QString());
        set.open();
    }
    // Distinct commodities in random order: two documents lock the same rows in other orders.
    QList<int> someCommodities(int count)
    {
        // Shuffling the whole list and taking its start gives distinct commodities without a test
        // for repeats. mid returns fewer when count is greater than the list.
        QList<int> all;
        for (int i = 0; i < kCommodities; ++i)
            all.append(i);
        std::shuffle(all.begin(), all.end(), m_random);
        return all.mid(0, count);
    }
    // A QVariantMap is walked in the order of its keys, so the fields are set alphabetically and
    // not as the caller wrote them: cost_price comes before purch_num. This matters when setting
    // one field affects another.
    void addRow(SqlDataSet &detail, const QVariantMap &values)
    {
        detail.append();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            detail.setValue(it.key(), it.value());
        detail.post();
    }
    // Kinds without states, the sales here, are final once saved and are not audited. If audit
    // throws, the document stays saved but once reports a failure; verify accepts this, as it
    // looks for reported documents among the audited ones.
    QString saveAndAudit(DocumentService &service, SqlDataSet &master, const QList<SqlDataSet *> &details)
    {
        const QString id = service.save(master, details);
        if (service.kind().hasStates)
            service.audit(id, 1);
        return id;
    }

    // Receipts supply the main storage for the other kinds. Three rows of 20 to 29 pieces bring in
    // 60 to 87, while a transfer, a sale and a redemption together take out at most 9 + 4 + 1 =
    // 14.
    QString receipt(int &rows)
    {
        DocumentService service(PurchaseReceipt::kind(), m_db, m_employee);
        SqlDataSet master, detail;
        PurchaseReceipt::prepareMaster(master);
        PurchaseReceipt::prepareDetail(detail);
        openEmpty(master, QStringLiteral("purch_id"));
        openEmpty(detail, QStringLiteral("purch_id"));
        master.append();
        master.setValue(QStringLiteral("supplier_code"), kSupplier);
        master.setValue(QStringLiteral("storage_id"), 1);
        master.post();
        // The prices 10 + c and 20 + c are those seed gives the commodity, here and in the other
        // kinds.
        for (const int c : someCommodities(3)) {
            addRow(detail, {{QStringLiteral("commodity_code"), commodity(c)},
                            {QStringLiteral("purch_num"), 20 + m_random.bounded(10)},
                            {QStringLiteral("cost_price"), 10 + c},
                            {QStringLiteral("sales_price"), 20 + c}});
        }
        // Counted from the dataset before the save, so that verify can compare what was entered
        // with what the database holds.
        rows = detail.recordCount();
        return saveAndAudit(service, master, {&detail});
    }

    // Moves 1 to 3 pieces of each commodity from storage 1 to storage 2. The commodity's total
    // stays the same, which verify checks separately from the storages.
    QString transfer(int &rows)
    {
        DocumentService service(StockTransfer::kind(), m_db, m_employee);
        SqlDataSet master, detail;
        StockTransfer::prepareMaster(master);
        StockTransfer::prepareDetail(detail);
        openEmpty(master, QStringLiteral("allot_id"));
        openEmpty(detail, QStringLiteral("allot_id"));
        master.append();
        master.setValue(QStringLiteral("output_storage"), 1);
        master.setValue(QStringLiteral("input_storage"), 2);
        master.post();
        for (const int c : someCommodities(3)) {
            addRow(detail, {{QStringLiteral("commodity_code"), commodity(c)},
                            {QStringLiteral("allot_num"), 1 + m_random.bounded(3)},
                            {QStringLiteral("cost_price"), 10 + c},
                            {QStringLiteral("sales_price"), 20 + c}});
        }
        rows = detail.recordCount();
        return saveAndAudit(service, master, {&detail});
    }

    // Besides master and detail, a sale has payment rows and a list of payment types. The service
    // is CounterSaleService, the only one here that is not a plain DocumentService.
    QString sale(int &rows)
    {
        CounterSaleService service(CounterSale::kind(), m_db, m_employee);
        SqlDataSet master, detail, payments, payTypes;
        CounterSale::prepareMaster(master);
        CounterSale::prepareDetail(detail);
        CounterSale::preparePayTypes(payTypes);
        // payments is given a pointer to payTypes, so payTypes is opened first. It is opened
        // without a key because it is a list to choose from and not part of the document.
        CounterSale::preparePayments(payments, &payTypes);
        payTypes.setConnectionName(m_db.connectionName());
        payTypes.open();
        openEmpty(master, QStringLiteral("sales_id"));
        openEmpty(detail, QStringLiteral("sales_id"));
        openEmpty(payments, QStringLiteral("sales_id"));
        // Adds up quantity times price so that one payment covers the whole sale: two of commodity
        // 3 at 23 and one of commodity 5 at 25 make 71. The discounts are 0, so nothing is taken
        // off.
        double money = 0;
        master.append();
        master.setValue(QStringLiteral("vip_id"), card(static_cast<int>(m_random.bounded(kCards))));
        for (const int c : someCommodities(2)) {
            const int quantity = 1 + static_cast<int>(m_random.bounded(2));
            addRow(detail, {{QStringLiteral("commodity_code"), commodity(c)},
                            {QStringLiteral("sales_price"), 20 + c},
                            {QStringLiteral("dis_price"), 0},
                            {QStringLiteral("sales_num"), quantity}});
            money += quantity * (20 + c);
        }
        // The master stays unposted while the rows are added and is posted after these last
        // values. Each sale carries 10 points whatever its amount, and verify adds these up for
        // each card.
        master.setValue(QStringLiteral("integral"), 10);
        master.setValue(QStringLiteral("dis_money"), 0);
        master.post();
        addRow(payments, {{QStringLiteral("pay_id"), 1}, {QStringLiteral("pay_money"), money}});
        rows = detail.recordCount();
        return saveAndAudit(service, master, {&detail, &payments});
    }

    // Spends up to 5 points of a random card on one piece of one commodity. It depends on earlier
    // sales to that card having earned points.
    QString redemption(int &rows)
    {
        const QString code = card(static_cast<int>(m_random.bounded(kCards)));
        // Another client may spend points of the same card between this read and the save. The
        // balance read here can therefore be out of date, and verify checks at the end that no
        // card has redeemed more than it earned.
        const VipSwapCard found = VipSwapCard::find(m_db, code);
        const double points = VipSwapCard::boundedPoints(5, found.remaining);
        // Returning an empty id makes once pass over the turn without a report.
        if (points <= 0)
            return {};
        DocumentService service(VipSwapDocument::kind(), m_db, m_employee);
        SqlDataSet master, detail;
        VipSwapDocument::prepareMaster(master);
        VipSwapDocument::prepareDetail(detail);
        openEmpty(master, QStringLiteral("vipswap_id"));
        openEmpty(detail, QStringLiteral("vipswap_id"));
        master.append();
        master.setValue(QStringLiteral("vip_code"), code);
        master.setValue(QStringLiteral("vip_integral"), found.remaining);
        master.setValue(QStringLiteral("vipswap_integral"), points);
        master.post();
        const int gift = someCommodities(1).first();
        addRow(detail, {{QStringLiteral("commodity_code"), commodity(gift)},
                        {QStringLiteral("vipswap_num"), 1},
                        {QStringLiteral("cost_price"), 10 + gift},
                        {QStringLiteral("sales_price"), 20 + gift}});
        rows = detail.recordCount();
        return saveAndAudit(service, master, {&detail});
    }

    QSqlDatabase m_db;
    QString m_employee;
    QRandomGenerator m_random;
    QTextStream m_out{stdout};
};

// main calls this only with exactly eight arguments, so the fixed positions below exist. They must
// match the list that crowd passes, with the program's own name at position 0.
int runClient(const QStringList &args)
{
    // --client N SECONDS HOST PORT DBNAME USER
    DbConfig config;
    config.provider = DbConfig::Provider::Postgres;
    config.source = args[4] + QLatin1Char(':') + args[5];
    config.dbname = args[6];
    config.user = args[7];
    const int number = args[2].toInt();
    // The parent has created and seeded the database before it starts a client, so the client only
    // connects to it.
    const QSqlDatabase db = Database::open(config, QStringLiteral("client"), Database::Mode::ExistingOnly);
    // Each client of a run has its own employee and random seed: client 3 is E03 with seed 1003.
    Client client(db, QStringLiteral("E%1").arg(number, 2, 10, QLatin1Char('0')), 1000u + number);
    QElapsedTimer clock;
    clock.start();
    const qint64 until = args[3].toLongLong() * 1000;
    // Starting at the client's number spreads the kinds, so clients 0 to 3 begin with four
    // different ones. The time is tested between documents only, so one already begun is finished
    // even past the limit.
    for (int turn = number; clock.elapsed() < until; ++turn)
        client.once(turn);
    return 0;
}

// --- the run and the checks ---------------------------------------------------------------------

struct Reported
{
    QHash<QString, QString> documents; // id -> kind
    QHash<QString, int> rows;          // id -> rows entered
    // Numbers that came up again in a later doc line. The list is kept from the run alone into the
    // crowd, so a number repeated across the two runs is found as well.
    QStringList duplicates;
    QHash<QString, int> refusals, failures; // message -> count
    double slowestMs = 0;
    int count = 0;
};

// Takes the result of an earlier run by value and returns it with this run added. The documents,
// rows and duplicates build up for verify, while the figures that printRun shows begin anew.
Reported crowd(const TestDatabase &database, int clients, int seconds, Reported reported)
{
    // A QProcess can be neither copied nor moved, so the vector holds pointers. All clients are
    // started in this loop before the first is waited for, which lets them run at the same time.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int n = 0; n < clients; ++n) {
        auto process = std::make_unique<QProcess>();
        // A run of one client uses number 100, so its employee and random seed differ from those
        // of client 0 in a larger crowd.
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--client"), QString::number(n + (clients == 1 ? 100 : 0)),
                        QString::number(seconds), qEnvironmentVariable("ZU_PG_HOST"),
                        qEnvironmentVariable("ZU_PG_PORT"), database.config().dbname, database.config().user});
        processes.push_back(std::move(process));
    }
    reported.slowestMs = 0;
    reported.count = 0;
    reported.refusals.clear();
    reported.failures.clear();
    for (auto &process : processes) {
        // Allows five minutes beyond the run for starting up and finishing the last document: 90 s
        // gives 390,000 ms.
        process->waitForFinished(seconds * 1000 + 300000);
        const QString err = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        // Text on the error stream is shown even when the exit code is 0. This only prints, and
        // does not count as a failed check.
        if (process->exitCode() != 0 || !err.isEmpty())
            std::printf("client ended with %d: %s\n", process->exitCode(), qPrintable(err.left(400)));
        // The piece after the last line break is empty and matches no prefix, so it needs no
        // special treatment.
        for (const QByteArray &line : process->readAllStandardOutput().split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(QLatin1String("doc "))) {
                const QStringList parts = text.split(QLatin1Char(' '));
                // The test must come before the insert; after it, each number would look like a
                // repeat.
                if (reported.documents.contains(parts[2]))
                    reported.duplicates.append(parts[2]);
                reported.documents.insert(parts[2], parts[1]);
                reported.rows.insert(parts[2], parts[3].toInt());
                reported.slowestMs = std::max(reported.slowestMs, parts[4].toDouble());
                ++reported.count;
            } else if (text.startsWith(QLatin1String("refused "))) {
                // section from field 1 drops the first word and keeps the kind with the message,
                // so the same message is counted apart for a sale and a transfer.
                ++reported.refusals[text.section(QLatin1Char(' '), 1)];
            } else if (text.startsWith(QLatin1String("failed "))) {
                ++reported.failures[text.section(QLatin1Char(' '), 1)];
            }
        }
    }
    return reported;
}

int g_failedChecks = 0;

// Prints the result and goes on, so one run shows all the failed checks. main turns the counter
// into the exit code.
void check(bool ok, const QString &what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
    if (!ok)
        ++g_failedChecks;
}

// Joins the fields of a row with | into one string, so that rows of two queries can be compared as
// text. The queries must give their columns in the same order, and the values must not contain
// that sign.
QStringList rowsOf(const QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery query = Sql::exec(db, sql);
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields.append(Sql::value(query, i).toString());
        out.append(fields.join(QLatin1Char('|')));
    }
    return out;
}

// Runs after the clients have ended, so the figures no longer change between its queries. It
// covers the documents of both runs, as both went into the same database.
void verify(const QSqlDatabase &db, const Reported &reported)
{
    struct Table
    {
        QString kind, master, detail, key, state; // state empty: stored is final
    };
    // The first column must hold the words that Client::once prints. With another word no reported
    // document would match, and the stored ones would all count as unreported.
    const Table tables[] = {
        {QStringLiteral("receipt"), QStringLiteral("zu_purch_master"), QStringLiteral("zu_purch_detail"),
         QStringLiteral("purch_id"), QStringLiteral("purch_state")},
        {QStringLiteral("transfer"), QStringLiteral("zu_allot_master"), QStringLiteral("zu_allot_detail"),
         QStringLiteral("allot_id"), QStringLiteral("allot_state")},
        {QStringLiteral("sale"), QStringLiteral("zu_sales_master"), QStringLiteral("zu_sales_detail"),
         QStringLiteral("sales_id"), QString()},
        {QStringLiteral("redemption"), QStringLiteral("zu_vipswap_master"), QStringLiteral("zu_vipswap_detail"),
         QStringLiteral("vipswap_id"), QStringLiteral("vipswap_state")},
    };
    check(reported.duplicates.isEmpty(),
          QStringLiteral("no number reported twice (%1)").arg(reported.duplicates.join(QLatin1Char(','))));
    for (const Table &t : tables) {
        QHash<QString, int> stored; // id -> rows
        // State 2 is audited, so a reported document that was saved but not audited counts as
        // missing. Sales get no filter and are all read.
        const QString stateFilter = t.state.isEmpty() ? QString() : QStringLiteral(" where m.%1=2").arg(t.state);
        // All the markers are filled by one call of arg, so a repeated %1 gets the same key. For
        // receipts this selects purch_id and the number of its zu_purch_detail rows from
        // zu_purch_master where purch_state is 2.
        for (const QString &row :
             rowsOf(db, QStringLiteral("select m.%1,(select count(*) from %2 d where d.%1=m.%1) from %3 m%4")
                            .arg(t.key, t.detail, t.master, stateFilter)))
            stored.insert(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1).toInt());
        int missing = 0, lostRows = 0, unreported = 0, mine = 0;
        for (auto it = reported.documents.cbegin(); it != reported.documents.cend(); ++it) {
            if (it.value() != t.kind)
                continue;
            ++mine;
            if (!stored.contains(it.key()))
                ++missing;
            else if (stored.value(it.key()) != reported.rows.value(it.key()))
                ++lostRows;
        }
        // Looks the other way: a document audited in the database that its client did not report,
        // as when an error came back after the audit had taken effect. An unknown number gives an
        // empty kind and so differs.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            if (reported.documents.value(it.key()) != t.kind)
                ++unreported;
        }
        check(missing == 0 && lostRows == 0 && unreported == 0,
              QStringLiteral("%1: %2 reported saved and audited, all stored audited with their rows "
                             "(missing %3, rows lost %4, audited but reported failed %5)")
                  .arg(t.kind)
                  .arg(mine)
                  .arg(missing)
                  .arg(lostRows)
                  .arg(unreported));
        if (!t.state.isEmpty()) {
            const int halfway = Sql::scalar(db, QStringLiteral("select count(*) from %1 where %2 not in (1,2)")
                                                    .arg(t.master, t.state))
                                    .toInt();
            check(halfway == 0, QStringLiteral("%1: every document saved (1) or audited (2), %2 other")
                                    .arg(t.kind)
                                    .arg(halfway));
        }
    }

    // Stock: the audited documents' movements per storage and commodity against zu_stock.
    const QStringList expected = rowsOf(
        db, QStringLiteral(
                "select storage_id,commodity_code,sum(q) from ("
                "select m.storage_id,d.commodity_code,d.purch_num q from zu_purch_detail d "
                "join zu_purch_master m on m.purch_id=d.purch_id where m.purch_state=2 "
                "union all select m.output_storage,d.commodity_code,-d.allot_num from zu_allot_detail d "
                "join zu_allot_master m on m.allot_id=d.allot_id where m.allot_state=2 "
                "union all select m.input_storage,d.commodity_code,d.allot_num from zu_allot_detail d "
                "join zu_allot_master m on m.allot_id=d.allot_id where m.allot_state=2 "
                "union all select 1,d.commodity_code,-d.sales_num from zu_sales_detail d "
                "union all select 1,d.commodity_code,-d.vipswap_num from zu_vipswap_detail d "
                "join zu_vipswap_master m on m.vipswap_id=d.vipswap_id where m.vipswap_state=2"
                ") x group by storage_id,commodity_code having sum(q)<>0 order by 1,2"));
    // Pairs with no stock are left out here as in the sums above, so a row that holds 0 and a row
    // that does not exist count as the same.
    const QStringList actual = rowsOf(db, QStringLiteral("select storage_id,commodity_code,stock from zu_stock "
                                                         "where stock<>0 order by 1,2"));
    // Both directions are compared, so a wrong quantity shows as a want and a have for the same
    // pair, while a pair on one side only shows once.
    QStringList diff;
    for (const QString &row : expected) {
        if (!actual.contains(row))
            diff.append(QStringLiteral("want ") + row);
    }
    for (const QString &row : actual) {
        if (!expected.contains(row))
            diff.append(QStringLiteral("have ") + row);
    }
    // An empty expectation fails the check; otherwise a run in which no document was audited would
    // pass. At most six differences are printed.
    check(diff.isEmpty() && !expected.isEmpty(),
          QStringLiteral("stock of %1 commodity-storage pairs equals their audited documents %2")
              .arg(expected.size())
              .arg(diff.mid(0, 6).join(QLatin1String("; "))));
    // coalesce turns the missing sum of a commodity without storage rows into 0, so that it can be
    // compared with the total.
    const int offTotals =
        Sql::scalar(db, QStringLiteral("select count(*) from zu_commodity c where coalesce(c.stock,0)<>"
                                       "(select coalesce(sum(s.stock),0) from zu_stock s "
                                       "where s.commodity_code=c.commodity_code)"))
            .toInt();
    check(offTotals == 0, QStringLiteral("every commodity's total equals its storages (%1 off)").arg(offTotals));

    // Card points.
    const QStringList cardsOff = rowsOf(
        db, QStringLiteral("select v.vip_code,v.integral,v.swap_integral from zu_vipvalues v where "
                           "coalesce(v.integral,0)<>(select coalesce(sum(s.integral),0) from zu_sales_master s "
                           "where s.vip_id=v.vip_code) or coalesce(v.swap_integral,0)<>"
                           "(select coalesce(sum(w.vipswap_integral),0) from zu_vipswap_master w "
                           "where w.vip_code=v.vip_code and w.vipswap_state=2) "
                           "or coalesce(v.swap_integral,0)>coalesce(v.integral,0)"));
    // The query returns the cards that break one of the three rules, so an empty result passes.
    // Four sales to a card must give 40 earned, and two audited redemptions of 5 points must give
    // 10 redeemed.
    check(cardsOff.isEmpty(), QStringLiteral("card points: earned = sales, redeemed = audited redemptions <= earned %1")
                                  .arg(cardsOff.join(QLatin1String("; "))));

    // The supplier's account.
    const QStringList account = rowsOf(
        db, QStringLiteral("select a.add_money,(select sum(purch_money) from zu_purch_master "
                           "where purch_state=2 and supplier_code=a.supplier_code) from zu_supplier_account a"));
    // seed adds a single supplier, so exactly one account row is expected. Any other number of
    // rows fails the check without the amounts being read.
    bool accountOk = account.size() == 1;
    if (accountOk) {
        const QStringList pair = account.first().split(QLatin1Char('|'));
        // The amounts are compared as doubles, so a difference below half a hundredth passes as
        // rounding.
        accountOk = qAbs(pair[0].toDouble() - pair[1].toDouble()) < 0.005;
    }
    check(accountOk, QStringLiteral("supplier account equals its audited receipts %1").arg(account.join(QLatin1Char(' '))));
}

// The supplier comes before the goods that name it, and the goods before their commodities. No
// stock is entered, so the first pieces come from the clients' receipts.
void seed(const QSqlDatabase &db)
{
    using namespace PurchaseFixture;
    addSupplier(db, kSupplier, QStringLiteral("甲供应商"));
    // The transfers go to storage 2, the return storage the schema seeds.
    addGoods(db, QStringLiteral("20001"), QStringLiteral("衬衫"), kSupplier);
    for (int c = 0; c < kCommodities; ++c)
        addCommodity(db, commodity(c), QStringLiteral("20001"), 10 + c, 20 + c);
    for (int n = 0; n < kCards; ++n)
        Sql::exec(db, QStringLiteral("insert into zu_vipcard(vip_code,type_id,vip_name,vip_state) values(:c,1,:n,0)"),
                  {{QStringLiteral("c"), card(n)}, {QStringLiteral("n"), QStringLiteral("会员%1").arg(n)}});
}

// The rate divides by the seconds asked for, not by measured time: 900 documents in 90 s print as
// 10.0. Refusals and failures are added up over their messages and then listed by message, each
// cut at 160 characters.
void printRun(const char *label, const Reported &r, int clients, int seconds)
{
    int refusals = 0, failures = 0;
    for (const int n : r.refusals)
        refusals += n;
    for (const int n : r.failures)
        failures += n;
    std::printf("%-6s %2d client(s) %4d s: %6d documents saved and audited, %7.1f per second, slowest "
                "save+audit %7.1f ms; %d refused, %d failed (shown to the user)\n",
                label, clients, seconds, r.count, double(r.count) / seconds, r.slowestMs, refusals, failures);
    for (auto it = r.failures.cbegin(); it != r.failures.cend(); ++it)
        std::printf("        failed %4d x %s\n", it.value(), qPrintable(it.key().left(160)));
    for (auto it = r.refusals.cbegin(); it != r.refusals.cend(); ++it)
        std::printf("        refused %4d x %s\n", it.value(), qPrintable(it.key().left(160)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Tested before anything else, so that a client process connects to its parent's database and
    // does not create one of its own.
    if (args.size() == 8 && args[1] == QLatin1String("--client"))
        return runClient(args);
    if (!TestDatabase::unavailableReason(Backend::Postgres).isEmpty()) {
        std::printf("load_staff needs PostgreSQL: run it under scripts/with-postgres.sh\n");
        // Exit code 2 tells a run that could not start from one whose checks failed, which ends
        // with 1.
        return 2;
    }
    const int clients = args.size() > 1 ? args[1].toInt() : 20;
    const int seconds = args.size() > 2 ? args[2].toInt() : 90;
    // The clients of both runs use this database, so it has to live until verify is done.
    TestDatabase database(Backend::Postgres);
    seed(database.db());
    // A third of the time, but at least five seconds: 90 gives 30, and 9 gives 5 instead of 3.
    const int alone = std::max(5, seconds / 3);
    const Reported solo = crowd(database, 1, alone, {});
    printRun("alone", solo, 1, alone);
    // Passing solo on keeps its documents in the result. Without them verify would find them
    // audited in the database and count them as unreported.
    const Reported all = crowd(database, clients, seconds, solo);
    printRun("crowd", all, clients, seconds);
    verify(database.db(), all);
    std::printf("%s: %d check(s) failed\n", g_failedChecks ? "FAILED" : "passed", g_failedChecks);
    return g_failedChecks ? 1 : 0;
}
