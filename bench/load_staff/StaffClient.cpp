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

using namespace LoadShared;

namespace {

// A terminal lists many lines; a clerk picks from the first screenful.
constexpr int kFirstScreen = 8;

} // namespace

const QStringList &StaffClient::kinds()
{
    static const QStringList names{QStringLiteral("receipt"), QStringLiteral("transfer"),
                                   QStringLiteral("sale"),    QStringLiteral("redemption"),
                                   QStringLiteral("picking"), QStringLiteral("refund")};
    return names;
}

StaffClient::StaffClient(const QSqlDatabase &db, const QString &employee, quint32 seed)
    : m_db(db), m_employee(employee), m_random(seed)
{
}

void StaffClient::once(int turn)
{
    const int kind = turn % int(kinds().size());
    const QString name = kinds().at(kind);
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
        if (id.isEmpty())
            return;
        m_out << "doc " << name << ' ' << id << ' ' << rows << ' ' << timer.nsecsElapsed() / 1e6 << '\n';
    } catch (const DocumentRefusal &refusal) {
        m_out << "refused " << name << ' ' << refusal.message() << '\n';
    } catch (const AppError &error) {
        m_out << "failed " << name << ' ' << QString(error.message()).replace(QLatin1Char('\n'), QLatin1Char(' '))
              << '\n';
    }
    m_out.flush();
}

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
    return all.mid(0, count);
}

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
    const QString id = service.save(master, details);
    if (service.kind().hasStates)
        service.audit(id, 1);
    return id;
}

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
void StaffClient::stampNew(SqlDataSet &master, const QString &stateColumn)
{
    master.setValue(stateColumn, 0);
    master.setValue(QStringLiteral("input_ren"), m_employee);
    const QDateTime now = QDateTime::currentDateTime();
    master.setValue(QStringLiteral("input_time"), now.addMSecs(-now.time().msec()));
}

QString StaffClient::receipt(int &rows)
{
    DocumentService service(PurchaseReceipt::kind(), m_db, m_employee);
    SqlDataSet master, detail;
    PurchaseReceipt::prepareMaster(master);
    PurchaseReceipt::prepareDetail(detail);
    openEmpty(master, QStringLiteral("purch_id"));
    openEmpty(detail, QStringLiteral("purch_id"));
    master.append();
    master.setValue(QStringLiteral("supplier_code"), supplier);
    master.setValue(QStringLiteral("storage_id"), 1);
    master.post();
    for (const int c : someCommodities(3)) {
        addRow(detail, {{QStringLiteral("commodity_code"), commodity(c)},
                        {QStringLiteral("purch_num"), 20 + m_random.bounded(10)},
                        {QStringLiteral("cost_price"), 10 + c},
                        {QStringLiteral("sales_price"), 20 + c}});
    }
    rows = detail.recordCount();
    return saveAndAudit(service, master, {&detail});
}

QString StaffClient::transfer(int &rows)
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
    master.setValue(QStringLiteral("vip_id"), card(static_cast<int>(m_random.bounded(kCards))));
    for (const int c : someCommodities(2)) {
        const int quantity = 1 + static_cast<int>(m_random.bounded(2));
        addRow(detail, {{QStringLiteral("commodity_code"), commodity(c)},
                        {QStringLiteral("sales_price"), 20 + c},
                        {QStringLiteral("dis_price"), 0},
                        {QStringLiteral("sales_num"), quantity}});
        money += quantity * (20 + c);
    }
    master.setValue(QStringLiteral("integral"), 10);
    master.setValue(QStringLiteral("dis_money"), 0);
    master.post();
    addRow(payments, {{QStringLiteral("pay_id"), 1}, {QStringLiteral("pay_money"), money}});
    rows = detail.recordCount();
    return saveAndAudit(service, master, {&detail, &payments});
}

QString StaffClient::redemption(int &rows)
{
    const QString code = card(static_cast<int>(m_random.bounded(kCards)));
    const VipSwapCard found = VipSwapCard::find(m_db, code);
    const double points = VipSwapCard::boundedPoints(5, found.remaining);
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

// The order terminal: one of the first trades listed with unpicked lines (now and then two), all
// their lines taken into a picking document ("生成拣货单"), which is saved and shipped
// ("发货并减库存").
QString StaffClient::picking(int &rows)
{
    const OrderSource &source = OrderSource::taobao();
    const QList<QVariantMap> lines =
        listed(OrderLineQuery::statement(source, OrderLineQuery::openingCondition(source), QString())
               + QStringLiteral(" order by tb_trade.tid,tb_order.oid"));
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
    const QStringList taken = trades.mid(0, m_random.bounded(3) == 0 ? 2 : 1);
    QList<QVariantMap> chosen;
    for (const QVariantMap &line : lines) {
        if (taken.contains(line.value(QStringLiteral("tid")).toString()))
            chosen.append(line);
    }
    // Selected with Ctrl in any order.
    std::shuffle(chosen.begin(), chosen.end(), m_random);
    PickingDraft draft(source, chosen.first(), PickingDraft::singleHeader());
    for (const QVariantMap &line : chosen)
        draft.addLine(line);
    const PickingDraft::Courier courier = PickingDraft::defaultCourier(m_db);

    SqlDataSet master, detail;
    PickingDocument::prepareMaster(master);
    PickingDocument::prepareDetail(detail, source);
    openEmpty(master, QStringLiteral("picking_id"));
    openEmpty(detail, QStringLiteral("picking_id"));
    master.append();
    stampNew(master, QStringLiteral("picking_state"));
    master.setValue(QStringLiteral("isprint"), 0);
    master.setValue(QStringLiteral("ispick"), 0);
    master.setValue(QStringLiteral("order_type"), source.orderType);
    const QVariantMap header = draft.header();
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        master.setValue(it.key(), it.value());
    master.setValue(QStringLiteral("post"), courier.code);
    master.setValue(QStringLiteral("logistics_fee"), courier.fee);
    // The clerk types the waybill number in; the shipping upload sends none without it.
    master.setValue(QStringLiteral("post_no"), QStringLiteral("SF%1%2").arg(m_employee).arg(++m_waybills));
    master.setValue(QStringLiteral("freight"), PickingDraft::freight(source, m_db, draft.trades()));
    master.post();
    for (const QVariantMap &row : draft.rows())
        addRow(detail, row, true);
    rows = detail.recordCount();
    PickingService service(source, m_db, m_employee);
    return saveAndAudit(service, master, {&detail});
}

// The refund terminal: the refunds of one of the first buyers listed (up to three) taken into
// a refund document ("生成退款单"), which is saved and audited ("退回并加库存").
QString StaffClient::refund(int &rows)
{
    const QList<QVariantMap> lines = listed(TfrmResult::statement(QString()));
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
        if (line.value(QStringLiteral("buyer_nick")).toString() == buyer && chosen.size() < 3)
            chosen.append(line);
    }
    std::shuffle(chosen.begin(), chosen.end(), m_random);
    const QString refusal = RefundDraft::refusal(chosen);
    if (!refusal.isEmpty()) {
        m_out << "refused refund " << refusal << '\n';
        return {};
    }
    const RefundDraft draft(chosen);
    SqlDataSet master, detail;
    RefundDocument::prepareMaster(master);
    RefundDocument::prepareDetail(detail);
    openEmpty(master, QStringLiteral("refund_id"));
    openEmpty(detail, QStringLiteral("refund_id"));
    master.append();
    stampNew(master, QStringLiteral("refund_state"));
    master.setValue(QStringLiteral("refund_fee"), 0);
    master.setValue(QStringLiteral("buyer_nick"), draft.buyer());
    master.setValue(QStringLiteral("memo"), draft.memo());
    master.post();
    for (const QVariantMap &row : draft.rows())
        addRow(detail, row, true);
    rows = detail.recordCount();
    RefundService service(m_db, m_employee, &detail);
    return saveAndAudit(service, master, {&detail});
}

int runClientProcess(const QStringList &args)
{
    const int number = args.value(0).toInt();
    const QSqlDatabase db =
        Database::open(databaseFrom(args.mid(2)), QStringLiteral("client"), Database::Mode::ExistingOnly);
    StaffClient client(db, QStringLiteral("E%1").arg(number, 2, 10, QLatin1Char('0')), 1000u + number);
    QElapsedTimer clock;
    clock.start();
    const qint64 until = args.value(1).toLongLong() * 1000;
    for (int turn = number; clock.elapsed() < until; ++turn)
        client.once(turn);
    return 0;
}
