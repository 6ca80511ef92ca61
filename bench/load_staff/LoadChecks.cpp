/*
 * Judges the finished run by comparing three records of it: the database, what the clients
 * reported, and what the down service printed about the platform. One Checks object is passed
 * through the groups of checks, holding the connection and the count of failures. A failed check
 * prints its line and the run of checks goes on, so a single pass shows the differences found in
 * all groups. Many checks also demand that there was something to compare, so a run that did
 * nothing cannot pass. The database is only read here, and it should be at rest, since the queries
 * are separate and would otherwise see different moments.
 */
#include "LoadChecks.h"

#include "LoadShared.h"
#include "Reported.h"

#include "db/SqlStatement.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

namespace {

// Holds the state shared by the groups of checks. They take it by reference, because a copy would
// count its failures apart and verifyLoad would return too few.
class Checks
{
public:
    explicit Checks(const QSqlDatabase &db) : m_db(db) {}

    // Prints the result whether it passed or not, and counts failures without stopping, so later
    // checks still run.
    void check(bool ok, const QString &what)
    {
        std::printf("%s %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
        if (!ok)
            ++m_failed;
    }
    // Flattens each result row to one string with its fields joined by a bar, such as "1|A01|5".
    // Rows can then be compared as plain text, or taken apart again with section or split. This
    // relies on the selected values holding no bar of their own.
    QStringList rows(const QString &sql) const
    {
        QStringList out;
        QSqlQuery query = Sql::exec(m_db, sql);
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields.append(Sql::value(query, i).toString());
            out.append(fields.join(QLatin1Char('|')));
        }
        return out;
    }
    // For queries that give a single number, such as select count(*).
    int count(const QString &sql) const { return Sql::scalar(m_db, sql).toInt(); }
    int failed() const { return m_failed; }

private:
    QSqlDatabase m_db;
    int m_failed = 0;
};

// Keeps a message readable when many rows differ: at most six are shown, while the check itself
// still judges the full list.
QString firstFew(const QStringList &list)
{
    return list.mid(0, 6).join(QLatin1String("; "));
}

// Every kind's documents: those reported are stored audited with their rows, and nothing is
// stored audited that was reported failed; no document stands half-way.
void documents(Checks &c, const Reported &reported)
{
    struct Table
    {
        // The key column has the same name in the master and the detail table, which lets one
        // query text serve all six kinds.
        QString kind, master, detail, key, state; // state empty: stored is final
    };
    const Table tables[] = {
        {"receipt", "zu_purch_master", "zu_purch_detail", "purch_id", "purch_state"},
        {"transfer", "zu_allot_master", "zu_allot_detail", "allot_id", "allot_state"},
        {"sale", "zu_sales_master", "zu_sales_detail", "sales_id", {}},
        {"redemption", "zu_vipswap_master", "zu_vipswap_detail", "vipswap_id", "vipswap_state"},
        {"picking", "zu_picking_master", "zu_picking_detail", "picking_id", "picking_state"},
        {"refund", "zu_refund_master", "zu_refund_detail", "refund_id", "refund_state"},
    };
    // The reported documents are looked up by number below, so a number handed out twice is
    // checked first, as a failure of its own.
    c.check(reported.duplicates.isEmpty(),
            QStringLiteral("no number reported twice (%1)").arg(reported.duplicates.join(QLatin1Char(','))));
    for (const Table &t : tables) {
        // Maps the number of a final document to its count of detail rows. For receipts the query
        // reads the zu_purch_master rows with purch_state 2 and counts the zu_purch_detail rows of
        // the same purch_id. A master without detail rows is still listed, with 0. For sales the
        // filter is empty, so each stored sale counts as final.
        QHash<QString, int> stored; // id -> rows
        const QString stateFilter = t.state.isEmpty() ? QString() : QStringLiteral(" where m.%1=2").arg(t.state);
        for (const QString &row :
             c.rows(QStringLiteral("select m.%1,(select count(*) from %2 d where d.%1=m.%1) from %3 m%4")
                        .arg(t.key, t.detail, t.master, stateFilter)))
            stored.insert(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1).toInt());
        // The two loops below look from opposite sides. The first goes from the reports to the
        // database and finds missing documents and wrong row counts; the second goes from the
        // database to the reports and finds documents nobody reported as successful.
        int missing = 0, lostRows = 0, unreported = 0, mine = 0;
        for (auto it = reported.documents.cbegin(); it != reported.documents.cend(); ++it) {
            if (it.value() != t.kind)
                continue;
            ++mine;
            // A document is counted under one of the two faults, not both. If 3 rows were reported
            // and 2 are stored it is a lost row; if the master is absent or not final it is
            // missing. Surplus rows count as a difference too.
            if (!stored.contains(it.key()))
                ++missing;
            else if (stored.value(it.key()) != reported.rows.value(it.key()))
                ++lostRows;
        }
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            // A number absent from the reports yields an empty kind, which differs from t.kind, so
            // it is counted here.
            if (reported.documents.value(it.key()) != t.kind)
                ++unreported;
        }
        // Requiring mine > 0 makes a kind that no client completed fail, instead of passing with
        // nothing compared.
        c.check(missing == 0 && lostRows == 0 && unreported == 0 && mine > 0,
                QStringLiteral("%1: %2 reported saved and audited, all stored audited with their rows "
                               "(missing %3, rows lost %4, audited but reported failed %5)")
                    .arg(t.kind)
                    .arg(mine)
                    .arg(missing)
                    .arg(lostRows)
                    .arg(unreported));
        // Sales have no state column to look at, so this check is left out for them.
        if (!t.state.isEmpty()) {
            const int halfway = c.count(QStringLiteral("select count(*) from %1 where %2 not in (1,2)").arg(t.master, t.state));
            c.check(halfway == 0,
                    QStringLiteral("%1: every document saved (1) or audited (2), %2 other").arg(t.kind).arg(halfway));
        }
    }
}

// Stock: the audited documents' movements per storage and commodity against zu_stock; goods
// leave and come back through the sales storage (1).
void stock(Checks &c)
{
    // Rebuilds the stock from nothing by adding signed movements per storage and commodity. A
    // receipt of 10 into storage 2, a transfer of 4 from storage 2 to 1 and a sale of 1 give 6 in
    // storage 2 and 3 in storage 1. A transfer appears in two branches, once as a loss and once as
    // a gain. The branches need "union all", since a plain union would merge two movements with
    // equal storage, commodity and number into one.
    const QStringList expected = c.rows(QStringLiteral(
        "select storage_id,commodity_code,sum(q) from ("
        "select m.storage_id,d.commodity_code,d.purch_num q from zu_purch_detail d "
        "join zu_purch_master m on m.purch_id=d.purch_id where m.purch_state=2 "
        "union all select m.output_storage,d.commodity_code,-d.allot_num from zu_allot_detail d "
        "join zu_allot_master m on m.allot_id=d.allot_id where m.allot_state=2 "
        "union all select m.input_storage,d.commodity_code,d.allot_num from zu_allot_detail d "
        "join zu_allot_master m on m.allot_id=d.allot_id where m.allot_state=2 "
        "union all select 1,d.commodity_code,-d.sales_num from zu_sales_detail d "
        "union all select 1,d.commodity_code,-d.vipswap_num from zu_vipswap_detail d "
        "join zu_vipswap_master m on m.vipswap_id=d.vipswap_id where m.vipswap_state=2 "
        "union all select 1,d.commodity_code,-d.num from zu_picking_detail d "
        "join zu_picking_master m on m.picking_id=d.picking_id where m.picking_state=2 "
        "union all select 1,d.commodity_code,d.refund_num from zu_refund_detail d "
        "join zu_refund_master m on m.refund_id=d.refund_id where m.refund_state=2 "
        "and coalesce(d.refund_num,0)<>0"
        ") x group by storage_id,commodity_code having sum(q)<>0 order by 1,2"));
    // Zero rows are left out on both sides: a commodity that came and went entirely may keep a
    // zu_stock row with 0 or have none, and both are accepted.
    const QStringList actual =
        c.rows(QStringLiteral("select storage_id,commodity_code,stock from zu_stock where stock<>0 order by 1,2"));
    // The comparison is by row text and runs both ways. A pair with a wrong quantity therefore
    // shows up twice, as "want" with the computed sum and as "have" with the stored one; a pair
    // found on one side shows up once.
    QStringList diff;
    for (const QString &row : expected) {
        if (!actual.contains(row))
            diff.append(QStringLiteral("want ") + row);
    }
    for (const QString &row : actual) {
        if (!expected.contains(row))
            diff.append(QStringLiteral("have ") + row);
    }
    c.check(diff.isEmpty() && !expected.isEmpty(),
            QStringLiteral("stock of %1 commodity-storage pairs equals their audited documents %2")
                .arg(expected.size())
                .arg(firstFew(diff)));
    // The commodity row carries its own total beside the rows per storage. A missing total and a
    // commodity without storage rows both count as 0, so they agree with each other.
    const int offTotals = c.count(QStringLiteral(
        "select count(*) from zu_commodity c where coalesce(c.stock,0)<>"
        "(select coalesce(sum(s.stock),0) from zu_stock s where s.commodity_code=c.commodity_code)"));
    c.check(offTotals == 0, QStringLiteral("every commodity's total equals its storages (%1 off)").arg(offTotals));
}

// Recomputes the running totals kept on cards and on the supplier account from the documents
// behind them.
void pointsAndAccount(Checks &c)
{
    // Lists the cards that break one of three rules: points earned equal the sum over the card's
    // sales, points redeemed equal the sum over its audited redemptions, and redeemed never
    // exceeds earned. The last rule would catch two redemptions that each saw enough points but
    // together spent more than the card had.
    const QStringList cardsOff = c.rows(QStringLiteral(
        "select v.vip_code,v.integral,v.swap_integral from zu_vipvalues v where "
        "coalesce(v.integral,0)<>(select coalesce(sum(s.integral),0) from zu_sales_master s "
        "where s.vip_id=v.vip_code) or coalesce(v.swap_integral,0)<>"
        "(select coalesce(sum(w.vipswap_integral),0) from zu_vipswap_master w "
        "where w.vip_code=v.vip_code and w.vipswap_state=2) "
        "or coalesce(v.swap_integral,0)>coalesce(v.integral,0)"));
    c.check(cardsOff.isEmpty(),
            QStringLiteral("card points: earned = sales, redeemed = audited redemptions <= earned %1")
                .arg(cardsOff.join(QLatin1String("; "))));
    const QStringList account = c.rows(QStringLiteral(
        "select a.add_money,(select sum(purch_money) from zu_purch_master "
        "where purch_state=2 and supplier_code=a.supplier_code) from zu_supplier_account a"));
    // Exactly one account row is expected. The size is tested first because the row is taken apart
    // only when it exists.
    bool accountOk = account.size() == 1;
    if (accountOk) {
        const QStringList pair = account.first().split(QLatin1Char('|'));
        // Both sums went through text into doubles, so they are compared to within half a cent and
        // not for equality.
        accountOk = qAbs(pair[0].toDouble() - pair[1].toDouble()) < 0.005;
    }
    c.check(accountOk,
            QStringLiteral("supplier account equals its audited receipts %1").arg(account.join(QLatin1Char(' '))));
}

// The picked marks and the shipments: a line stands in one picking document at most, is marked
// exactly while one holds it, and every trade shipped locally was confirmed to the platform once.
void pickingAndShipping(Checks &c, const DownReport &down)
{
    const QStringList twice = c.rows(QStringLiteral(
        "select oid from zu_picking_detail where coalesce(oid,'')<>'' group by oid having count(*)>1"));
    c.check(twice.isEmpty(), QStringLiteral("no order line in two picking documents %1").arg(firstFew(twice)));
    // Each side of the outer <> is a truth value, so a row is returned when they disagree: a
    // marked line that no picking document holds, or a held line without a mark. A line picked and
    // then released must have its mark cleared to pass.
    const QStringList markOff = c.rows(QStringLiteral(
        "select o.oid,o.dbstatus from tb_order o where (coalesce(o.dbstatus,'')<>'') <> "
        "exists (select 1 from zu_picking_detail d where d.oid=o.oid)"));
    const int picked = c.count(QStringLiteral("select count(distinct oid) from zu_picking_detail where coalesce(oid,'')<>''"));
    c.check(markOff.isEmpty() && picked > 0,
            QStringLiteral("%1 order lines picked; a line is marked exactly when a picking document holds it %2")
                .arg(picked)
                .arg(firstFew(markOff)));

    // A trade can have several picked lines, so distinct reduces it to one entry per trade number,
    // to match confirmations, which are counted per trade.
    const QStringList shippedLocally = c.rows(QStringLiteral(
        "select distinct d.tid from zu_picking_detail d join zu_picking_master m on m.picking_id=d.picking_id "
        "where m.picking_state=2 order by 1"));
    QStringList notConfirmed, confirmedTwice, confirmedUnshipped;
    for (const QString &tid : shippedLocally) {
        // A trade the platform never heard of has the value 0. The fake platform counts calls
        // before it validates them, so a repeated confirmation shows as 2 even though the second
        // was refused.
        if (down.confirmations.value(tid) == 0)
            notConfirmed.append(tid);
        else if (down.confirmations.value(tid) > 1)
            confirmedTwice.append(tid);
    }
    // The opposite direction: a confirmation for a trade with no picking document in state 2 means
    // the platform was told too early or about the wrong trade.
    for (auto it = down.confirmations.cbegin(); it != down.confirmations.cend(); ++it) {
        if (!shippedLocally.contains(it.key()))
            confirmedUnshipped.append(it.key());
    }
    c.check(!shippedLocally.isEmpty() && notConfirmed.isEmpty() && confirmedTwice.isEmpty()
                && confirmedUnshipped.isEmpty(),
            QStringLiteral("%1 trades shipped: each confirmed to the platform once (never %2, twice %3, "
                           "without a shipped picking document %4)")
                .arg(shippedLocally.size())
                .arg(firstFew(notConfirmed), firstFew(confirmedTwice), firstFew(confirmedUnshipped)));
    // The ispick flag and the state must agree in both directions: state 2 with the flag unset is
    // unsent, and the flag set with another state is sent but not shipped.
    const int unsent = c.count(QStringLiteral(
        "select count(*) from zu_picking_master where picking_state=2 and coalesce(ispick,0)=0"));
    const int sentUnshipped = c.count(QStringLiteral(
        "select count(*) from zu_picking_master where picking_state<>2 and coalesce(ispick,0)<>0"));
    c.check(unsent == 0 && sentUnshipped == 0,
            QStringLiteral("every shipped picking document marked sent (%1 not), none sent unshipped (%2)")
                .arg(unsent)
                .arg(sentUnshipped));
    QStringList statusOff;
    for (const QString &row : c.rows(QStringLiteral("select tid,status from tb_trade order by tid"))) {
        const QString tid = row.section(QLatin1Char('|'), 0, 0);
        // A mirrored trade the platform does not know compares with an empty status and is
        // reported as well.
        if (down.trades.value(tid) != row.section(QLatin1Char('|'), 1))
            statusOff.append(row + QStringLiteral(" platform ") + down.trades.value(tid));
    }
    // The loop covers the trades that are in the mirror; the equal count is what reveals a
    // platform trade that never reached it.
    c.check(statusOff.isEmpty() && c.count(QStringLiteral("select count(*) from tb_trade")) == down.trades.size(),
            QStringLiteral("the mirror holds the platform's %1 trades with their status %2")
                .arg(down.trades.size())
                .arg(firstFew(statusOff)));
}

// Refunds: each platform refund mirrored, in one refund document at most, and marked handled
// exactly while one holds it.
void refunds(Checks &c, const DownReport &down)
{
    // A set makes the lookups below cheap and gives the number of distinct refunds for the size
    // comparison.
    const QSet<QString> mirrored = [&c] {
        QSet<QString> ids;
        for (const QString &id : c.rows(QStringLiteral("select refund_id from tb_refund")))
            ids.insert(id);
        return ids;
    }();
    QStringList missing;
    for (const QString &id : down.refunds) {
        if (!mirrored.contains(id))
            missing.append(id);
    }
    // With nothing missing, equal sizes rule out extra refunds in the mirror that the platform
    // never issued.
    c.check(!down.refunds.isEmpty() && missing.isEmpty() && mirrored.size() == down.refunds.size(),
            QStringLiteral("the mirror holds the platform's %1 refunds (missing %2)")
                .arg(down.refunds.size())
                .arg(firstFew(missing)));
    const QStringList twice = c.rows(
        QStringLiteral("select refund from zu_refund_detail group by refund having count(*)>1"));
    c.check(twice.isEmpty(), QStringLiteral("no platform refund in two refund documents %1").arg(firstFew(twice)));
    // The same disagreement test as for order lines, here between the handled mark of a refund and
    // the refund document that refers to it.
    const QStringList markOff = c.rows(QStringLiteral(
        "select r.refund_id,r.dbstatus from tb_refund r where (coalesce(r.dbstatus,'')<>'') <> "
        "exists (select 1 from zu_refund_detail d where d.refund=r.refund_id)"));
    c.check(markOff.isEmpty(),
            QStringLiteral("a refund is marked handled exactly when a refund document holds it %1").arg(firstFew(markOff)));
}

// The stock upload: after the last turn the platform holds every mapped SKU's local stock (0
// when not positive) and the mirror the local stock itself.
void stockUpload(Checks &c, const DownReport &down)
{
    QStringList off;
    int moved = 0;
    // SKUs whose commodity code matches no commodity, or whose commodity has no stock value, drop
    // out of the join and are not judged.
    for (const QString &row : c.rows(QStringLiteral(
             "select s.num_iid,s.sku_id,s.quantity,c.stock from tb_sku s join zu_commodity c "
             "on c.commodity_code=s.commodity_code where c.stock is not null order by 1"))) {
        const QStringList f = row.split(QLatin1Char('|'));
        // Built in the form the platform uses for its quantities, item and SKU joined by a colon.
        const QString key = f[0] + QLatin1Char(':') + f[1];
        const double local = f[3].toDouble();
        // The platform takes whole numbers that are not negative: a local stock of 7.6 is expected
        // there as 7 and one of -3 as 0, while the mirror must hold 7.6 and -3 unchanged.
        const int expected = local <= 0 ? 0 : int(local);
        // A SKU that was never uploaded reads as 0, so it passes if its local stock is not
        // positive and fails otherwise.
        const int platform = down.quantities.value(key, 0);
        ++moved;
        if (platform != expected || f[2].toDouble() != local)
            off.append(QStringLiteral("%1 local %2 mirror %3 platform %4").arg(key, f[3], f[2]).arg(platform));
    }
    c.check(moved > 0 && off.isEmpty(),
            QStringLiteral("the platform holds the local stock of %1 SKUs %2").arg(moved).arg(firstFew(off)));
}

} // namespace

int verifyLoad(const QSqlDatabase &db, const Reported &reported, const DownReport &down)
{
    Checks c(db);
    // Comes first because the later comparisons rest on complete reports; a client that broke off
    // may have saved documents it never reported.
    c.check(reported.endedBadly == 0 && down.endedNormally,
            QStringLiteral("every client and the down service ended normally (%1 client(s) did not%2)")
                .arg(reported.endedBadly)
                .arg(down.endedNormally ? QString() : QStringLiteral(", nor the down service")));
    documents(c, reported);
    stock(c);
    pointsAndAccount(c);
    pickingAndShipping(c, down);
    refunds(c, down);
    stockUpload(c, down);
    // The map holds a count per distinct text, so the sum is the number of red lines and not of
    // different messages.
    int red = 0;
    for (const int n : down.red)
        red += n;
    c.check(red == 0, QStringLiteral("the down service wrote no red line (%1)").arg(red));
    for (auto it = down.red.cbegin(); it != down.red.cend(); ++it)
        std::printf("        red %4d x %s\n", it.value(), qPrintable(it.key().left(160)));
    return c.failed();
}
