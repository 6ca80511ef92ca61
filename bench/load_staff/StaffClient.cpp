/*
 * Plays one member of staff who enters documents without pause until the time is up.
 * runClientProcess opens the connection and calls once again and again; the turn number picks the
 * kind, and the kind's method invents or looks up the contents. Except for the counter sale, which
 * fills its own datasets, they all end in enter, which builds master and detail as a window would
 * and passes them to saveAndAudit. The outcome leaves as one text line, in the form Reported::read
 * expects. Clients draw on the same few commodities, cards, trades and buyers, so that their
 * transactions meet on the same rows.
 */
#include "StaffClient.h"

#include "LoadShared.h"

#include "common/AppError.h"
#include "db/Database.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/fulfilment/CounterSale.h"
#include "modules/fulfilment/OrderLineQuery.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/PickingDraft.h"
#include "modules/fulfilment/PickingService.h"
#include "modules/fulfilment/RefundDocument.h"
#include "modules/fulfilment/RefundDraft.h"
#include "modules/fulfilment/RefundService.h"
#include "modules/fulfilment/ufrmResult.h"
#include "modules/members/VipSwapCard.h"
#include "modules/members/VipSwapDocument.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/StockTransfer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <memory>

using namespace LoadShared;

namespace {

// A terminal lists many lines; a clerk picks from the first screenful.
constexpr int kFirstScreen = 8;

} // namespace

// The order is tied to the switch in once: position 0 is receipt, position 5 refund. A kind added
// here needs its case there, or it would run as a refund.
const QStringList &StaffClient::kinds()
{
    static const QStringList names{QStringLiteral("receipt"), QStringLiteral("transfer"),
                                   QStringLiteral("sale"),    QStringLiteral("redemption"),
                                   QStringLiteral("picking"), QStringLiteral("refund")};
    return names;
}

// The seed fixes this client's sequence of random draws; what it finds in the database still
// depends on the other clients.
StaffClient::StaffClient(const QSqlDatabase &db, const QString &employee, quint32 seed)
    : m_db(db), m_employee(employee), m_random(seed)
{
}

void StaffClient::once(int turn)
{
    const int kind = turn % int(kinds().size());
    const QString name = kinds().at(kind);
    // Runs from before the kind's method, so the reported time includes listing lines and filling
    // the datasets as well as saving and auditing.
    QElapsedTimer timer;
    timer.start();
    try {
        int rows = 0;
        QString id;
        switch (kind) {
        case 0: id = receipt(rows); break;
        case 1: id = transfer(rows); break;
        case 2: id = sale(rows); break;
        case 3: id = redemption(rows); break;
        case 4: id = picking(rows); break;
        default: id = refund(rows); break;
        }
        // An empty id means there was nothing to enter, such as no open trade or no points on the
        // card. The turn then passes without being counted as a document.
        if (id.isEmpty())
            return;
        m_out << "doc " << name << ' ' << id << ' ' << rows << ' ' << timer.nsecsElapsed() / 1e6 << '\n';
    } catch (const DocumentRefusal &refusal) {
        m_out << "refused " << name << ' ' << refusal.message() << '\n';
    } catch (const AppError &error) {
        // The reader splits at line ends, so a message of several lines is joined into one;
        // otherwise its tail would be lost.
        m_out << "failed " << name << ' ' << QString(error.message()).replace(QLatin1Char('\n'), QLatin1Char(' '))
              << '\n';
    }
    // Hands the line over at once instead of leaving it in the stream's buffer until the process
    // ends.
    m_out.flush();
}

// The connection and the key parameter have to be in place before open, which runs the query with
// them.
void StaffClient::openEmpty(SqlDataSet &set, const QString &key)
{
    set.close();
    set.setConnectionName(m_db.connectionName());
    set.setParam(key, QString());
    set.open();
}

// Distinct commodities in random order: two documents lock the same rows in other orders.
QList<int> StaffClient::someCommodities(int count)
{
    QList<int> all;
    for (int i = 0; i < kCommodities; ++i)
        all.append(i);
    std::shuffle(all.begin(), all.end(), m_random);
    // Asking for more than the 12 commodities would give just those 12.
    return all.mid(0, count);
}

// One row from append to post. The values are set after seq, so a seq among them would win over
// the numbering.
void StaffClient::addRow(SqlDataSet &detail, const QVariantMap &values, bool numbered)
{
    detail.append();
    if (numbered)
        detail.setValue(QStringLiteral("seq"), detail.recordCount());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        detail.setValue(it.key(), it.value());
    detail.post();
}

QString StaffClient::saveAndAudit(DocumentService &service, SqlDataSet &master, const QList<SqlDataSet *> &details)
{
    // The id is known only from here on. If the audit throws, once reports a refusal or a failure
    // and no "doc" line, although save has already returned.
    const QString id = service.save(master, details);
    // A kind without states has nothing to audit and is finished by its save.
    if (service.kind().hasStates)
        service.audit(id, 1);
    return id;
}

// A new document as its window holds it before "保存": the header typed, then its rows.
QString StaffClient::enter(const Form &form, const QVariantMap &header, const QList<QVariantMap> &lines, int &rows)
{
    // Declared before the service, so they are destroyed after it: the refund service holds a
    // pointer to detail.
    SqlDataSet master, detail;
    form.prepareMaster(master);
    form.prepareDetail(detail);
    openEmpty(master, form.key);
    openEmpty(detail, form.key);
    master.append();
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        master.setValue(it.key(), it.value());
    master.post();
    for (const QVariantMap &line : lines)
        addRow(detail, line, form.numbered);
    rows = detail.recordCount();
    // Made only when the rows are in, because the form's factory is given the filled detail.
    const std::unique_ptr<DocumentService> service = form.service(detail);
    return saveAndAudit(*service, master, {&detail});
}

// Reads the whole result, not just a first screen; the callers cut it down. Rows become maps by
// column name, so of two columns with the same name the later one stays.
QList<QVariantMap> StaffClient::listed(const QString &sql)
{
    QList<QVariantMap> lines;
    QSqlQuery query = Sql::exec(m_db, sql);
    while (query.next()) {
        QVariantMap line;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            line.insert(record.fieldName(i), Sql::value(query, i));
        lines.append(line);
    }
    return lines;
}

// What a document window gives a new master row: state 0, who entered it and when.
QVariantMap StaffClient::stampNew(const QString &stateColumn) const
{
    const QDateTime now = QDateTime::currentDateTime();
    // Cuts the time to whole seconds: 10:15:30.250 becomes 10:15:30.000.
    return {{stateColumn, 0},
            {QStringLiteral("input_ren"), m_employee},
            {QStringLiteral("input_time"), now.addMSecs(-now.time().msec())}};
}

// A document kind whose service needs only the kind, the connection and who enters it.
template<typename Document>
StaffClient::Form StaffClient::plainForm(const QString &key) const
{
    // Copies for the lambda, which therefore doesn't depend on this object when enter calls it
    // later.
    const QSqlDatabase db = m_db;
    const QString employee = m_employee;
    return {&Document::prepareMaster, &Document::prepareDetail, key, false, [db, employee](SqlDataSet &) {
                return std::make_unique<DocumentService>(Document::kind(), db, employee);
            }};
}

// Three commodities of the shared set with the quantity column in random amounts.
QList<QVariantMap> StaffClient::stockLines(const QString &quantityColumn, int least, int spread)
{
    // The amount runs from least to least + spread - 1: a receipt's 20 and 10 give 20 to 29, a
    // transfer's 1 and 3 give 1 to 3. Prices follow from the commodity's number, so number 4 costs
    // 14 and sells at 24 in whichever document it appears.
    QList<QVariantMap> lines;
    for (const int c : someCommodities(3)) {
        lines.append({{QStringLiteral("commodity_code"), commodity(c)},
                      {quantityColumn, least + int(m_random.bounded(spread))},
                      {QStringLiteral("cost_price"), 10 + c},
                      {QStringLiteral("sales_price"), 20 + c}});
    }
    return lines;
}

QString StaffClient::receipt(int &rows)
{
    return enter(plainForm<PurchaseReceipt>(QStringLiteral("purch_id")),
                 {{QStringLiteral("supplier_code"), supplier}, {QStringLiteral("storage_id"), 1}},
                 stockLines(QStringLiteral("purch_num"), 20, 10), rows);
}

// Moves stock out of storage 1, which receipt fills with far larger amounts, into storage 2.
QString StaffClient::transfer(int &rows)
{
    return enter(plainForm<StockTransfer>(QStringLiteral("allot_id")),
                 {{QStringLiteral("output_storage"), 1}, {QStringLiteral("input_storage"), 2}},
                 stockLines(QStringLiteral("allot_num"), 1, 3), rows);
}

// Doesn't use enter because a sale has a third dataset, the payments, which in turn needs the list
// of payment types.
QString StaffClient::sale(int &rows)
{
    CounterSaleService service(CounterSale::kind(), m_db, m_employee);
    SqlDataSet master, detail, payments, payTypes;
    CounterSale::prepareMaster(master);
    CounterSale::prepareDetail(detail);
    CounterSale::preparePayTypes(payTypes);
    CounterSale::preparePayments(payments, &payTypes);
    payTypes.setConnectionName(m_db.connectionName());
    payTypes.open();
    openEmpty(master, QStringLiteral("sales_id"));
    openEmpty(detail, QStringLiteral("sales_id"));
    openEmpty(payments, QStringLiteral("sales_id"));
    double money = 0;
    master.append();
    // Draws 0 to 5, which card turns into the numbers ending in 1 to 6.
    master.setValue(QStringLiteral("vip_id"), card(static_cast<int>(m_random.bounded(kCards))));
    for (const int c : someCommodities(2)) {
        const int quantity = 1 + static_cast<int>(m_random.bounded(2));
        addRow(detail, {{QStringLiteral("commodity_code"), commodity(c)},
                        {QStringLiteral("sales_price"), 20 + c},
                        {QStringLiteral("dis_price"), 0},
                        {QStringLiteral("sales_num"), quantity}});
        // Adds up the lines so that the single payment covers them exactly: 2 of commodity 3 and 1
        // of commodity 7 make 2 * 23 + 27 = 73.
        money += quantity * (20 + c);
    }
    master.setValue(QStringLiteral("integral"), 10);
    master.setValue(QStringLiteral("dis_money"), 0);
    // The master row stays in edit through the loop and is posted once its last fields are set,
    // before the save.
    master.post();
    addRow(payments, {{QStringLiteral("pay_id"), 1}, {QStringLiteral("pay_money"), money}});
    // Counts the commodity lines only; the payment row is left out.
    rows = detail.recordCount();
    return saveAndAudit(service, master, {&detail, &payments});
}

QString StaffClient::redemption(int &rows)
{
    const QString code = card(static_cast<int>(m_random.bounded(kCards)));
    // The remaining points are as of this read. Other clients use the same six cards, so the
    // balance can change before the document is saved.
    const VipSwapCard found = VipSwapCard::find(m_db, code);
    const double points = VipSwapCard::boundedPoints(5, found.remaining);
    // With no points to spend there is no document, and the turn ends quietly.
    if (points <= 0)
        return {};
    const int gift = someCommodities(1).first();
    return enter(plainForm<VipSwapDocument>(QStringLiteral("vipswap_id")),
                 {{QStringLiteral("vip_code"), code},
                  {QStringLiteral("vip_integral"), found.remaining},
                  {QStringLiteral("vipswap_integral"), points}},
                 {{{QStringLiteral("commodity_code"), commodity(gift)},
                   {QStringLiteral("vipswap_num"), 1},
                   {QStringLiteral("cost_price"), 10 + gift},
                   {QStringLiteral("sales_price"), 20 + gift}}},
                 rows);
}

// The order terminal: one of the first trades listed with unpicked lines (now and then two), all
// their lines taken into a picking document ("生成拣货单"), which is saved and shipped
// ("发货并减库存").
QString StaffClient::picking(int &rows)
{
    const OrderSource &source = OrderSource::taobao();
    const QList<QVariantMap> lines =
        listed(OrderLineQuery::statement(source, OrderLineQuery::openingCondition(source), QString())
               + QStringLiteral(" order by tb_trade.tid,tb_order.oid"));
    // Collects distinct trades in listing order, at most eight. As the clients see much the same
    // top of the list, two of them can go for the same trade.
    QStringList trades;
    for (const QVariantMap &line : lines) {
        const QString tid = line.value(QStringLiteral("tid")).toString();
        if (!trades.contains(tid) && trades.size() < kFirstScreen)
            trades.append(tid);
    }
    if (trades.isEmpty())
        return {};
    // One trade, or now and then two in one parcel (the clerk confirms the other address).
    std::shuffle(trades.begin(), trades.end(), m_random);
    // One draw in three takes two trades; if only one is listed, mid returns just that one.
    const QStringList taken = trades.mid(0, m_random.bounded(3) == 0 ? 2 : 1);
    QList<QVariantMap> chosen;
    for (const QVariantMap &line : lines) {
        if (taken.contains(line.value(QStringLiteral("tid")).toString()))
            chosen.append(line);
    }
    // Selected with Ctrl in any order.
    std::shuffle(chosen.begin(), chosen.end(), m_random);
    // Can't be empty here, since the taken trades were themselves read from lines. The draft
    // starts from the first line after the shuffle, so any of the chosen lines may be the one it
    // is given, and the loop then adds that line along with the rest.
    PickingDraft draft(source, chosen.first(), PickingDraft::singleHeader());
    for (const QVariantMap &line : chosen)
        draft.addLine(line);
    const PickingDraft::Courier courier = PickingDraft::defaultCourier(m_db);

    // Later inserts replace equal keys: the draft's header wins over the stamp, and the courier,
    // waybill and freight set below win over the draft.
    QVariantMap header = stampNew(QStringLiteral("picking_state"));
    header.insert({{QStringLiteral("isprint"), 0}, {QStringLiteral("ispick"), 0},
                   {QStringLiteral("order_type"), source.orderType}});
    header.insert(draft.header());
    header.insert(QStringLiteral("post"), courier.code);
    header.insert(QStringLiteral("logistics_fee"), courier.fee);
    // The clerk types the waybill number in; the shipping upload sends none without it.
    header.insert(QStringLiteral("post_no"), QStringLiteral("SF%1%2").arg(m_employee).arg(++m_waybills));
    // Asked for after all the lines are added, because it goes by the trades gathered in the
    // draft.
    header.insert(QStringLiteral("freight"), PickingDraft::freight(source, m_db, draft.trades()));
    const QSqlDatabase db = m_db;
    const QString employee = m_employee;
    const Form form{&PickingDocument::prepareMaster,
                    [&source](SqlDataSet &detail) { PickingDocument::prepareDetail(detail, source); },
                    QStringLiteral("picking_id"), true, [&source, db, employee](SqlDataSet &) {
                        return std::make_unique<PickingService>(source, db, employee);
                    }};
    return enter(form, header, draft.rows(), rows);
}

// The refund terminal: the refunds of one of the first buyers listed (up to three) taken into
// a refund document ("生成退款单"), which is saved and audited ("退回并加库存").
QString StaffClient::refund(int &rows)
{
    const QList<QVariantMap> lines = listed(TfrmResult::statement(QString()));
    // The same first-screen limit as for picking, but over buyers, since a refund document here
    // belongs to a single one.
    QStringList buyers;
    for (const QVariantMap &line : lines) {
        const QString buyer = line.value(QStringLiteral("buyer_nick")).toString();
        if (!buyers.contains(buyer) && buyers.size() < kFirstScreen)
            buyers.append(buyer);
    }
    if (buyers.isEmpty())
        return {};
    const QString buyer = buyers.at(int(m_random.bounded(int(buyers.size()))));
    QList<QVariantMap> chosen;
    for (const QVariantMap &line : lines) {
        // Takes the buyer's first three lines in listing order; the shuffle afterwards changes
        // only the order in which they are entered.
        if (line.value(QStringLiteral("buyer_nick")).toString() == buyer && chosen.size() < 3)
            chosen.append(line);
    }
    std::shuffle(chosen.begin(), chosen.end(), m_random);
    // Checked before the draft is built from these lines. The refusal is written here in the
    // format once uses, and the empty id keeps once from adding a line of its own.
    const QString refusal = RefundDraft::refusal(chosen);
    if (!refusal.isEmpty()) {
        m_out << "refused refund " << refusal << '\n';
        return {};
    }
    const RefundDraft draft(chosen);
    QVariantMap header = stampNew(QStringLiteral("refund_state"));
    header.insert({{QStringLiteral("refund_fee"), 0},
                   {QStringLiteral("buyer_nick"), draft.buyer()},
                   {QStringLiteral("memo"), draft.memo()}});
    const QSqlDatabase db = m_db;
    const QString employee = m_employee;
    const Form form{&RefundDocument::prepareMaster, &RefundDocument::prepareDetail, QStringLiteral("refund_id"),
                    true, [db, employee](SqlDataSet &detail) {
                        // Unlike the plain kinds, this service also gets the detail dataset that
                        // enter has filled.
                        return std::make_unique<RefundService>(db, employee, &detail);
                    }};
    return enter(form, header, draft.rows(), rows);
}

// The arguments are the client's number, the seconds to run, then host, port, database and user in
// the order databaseArgs gives them.
int runClientProcess(const QStringList &args)
{
    const int number = args.value(0).toInt();
    const QSqlDatabase db =
        Database::open(databaseFrom(args.mid(2)), QStringLiteral("client"), Database::Mode::ExistingOnly);
    // Number 7 becomes employee E07 with seed 1007, so the clients differ in name and in their
    // random choices.
    StaffClient client(db, QStringLiteral("E%1").arg(number, 2, 10, QLatin1Char('0')), 1000u + number);
    QElapsedTimer clock;
    clock.start();
    // The clock is looked at only between documents, so one begun just before the end is still
    // completed and reported.
    const qint64 until = args.value(1).toLongLong() * 1000;
    // Starting at the client's own number spreads the kinds: client 1 begins with a transfer while
    // client 4 begins with a picking.
    for (int turn = number; clock.elapsed() < until; ++turn)
        client.once(turn);
    return 0;
}
