/*
 * Creates purchase orders, receipts, returns, supplier settlements and payments for tests by
 * filling datasets and passing them to DocumentService, not by inserting document rows directly. A
 * save prepares its datasets, opens them under an empty key, posts one master row, then posts the
 * detail rows and returns what the service's save returns. The three commodity documents share one
 * routine, while settlements and payments copy their lines from candidate queries run for the
 * supplier. The named connection must already be open, because it is fetched without opening it.
 * Saving and auditing use two different user names, and only audit turns an AppError into text;
 * the save functions let it reach the caller.
 */
#include "FinanceFixture.h"

#include "common/AppError.h"
#include "db/Amount.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"
#include "modules/stock/PurchaseOrder.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/SupplierReturn.h"

#include <functional>

namespace FinanceFixture {

namespace {

// Opens a dataset for a document that has no number yet, by giving its key parameter an empty
// string. The set must already carry its SQL, because the text is searched here for a further
// parameter.
void openEmpty(SqlDataSet &set, const QString &connection, const QString &key)
{
    set.setConnectionName(connection);
    set.setParam(key, QString());
    // Only some of the statements take a storage, so the parameter is set just where the SQL names
    // it.
    if (set.sql().contains(QLatin1String(":storage_id")))
        set.setParam(QStringLiteral("storage_id"), 0);
    set.open();
}

// What differs between the commodity documents comes in as arguments: the kind supplies the key
// and quantity columns, the two callbacks set up the datasets, and the header map holds the master
// fields.
QString saveCommodityDocument(const QString &connection, const DocumentKind &kind,
                              const std::function<void(SqlDataSet &)> &prepareMaster,
                              const std::function<void(SqlDataSet &)> &prepareDetail,
                              const QVariantMap &header, const QList<Row> &rows)
{
    SqlDataSet master;
    SqlDataSet detail;
    prepareMaster(master);
    prepareDetail(detail);
    openEmpty(master, connection, kind.keyColumn);
    openEmpty(detail, connection, kind.keyColumn);
    master.append();
    // QVariantMap iterates in key order, so the fields are set alphabetically and not as the
    // caller listed them: for an order jbren, then storage_id, then supplier_code.
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        master.setValue(it.key(), it.value());
    master.post();
    for (const Row &row : rows) {
        detail.append();
        detail.setValue(QStringLiteral("commodity_code"), row.commodity);
        // The quantity column is named by the kind; the other three columns have the same name in
        // all three documents.
        detail.setValue(kind.quantityColumn, row.quantity);
        detail.setValue(QStringLiteral("cost_price"), row.cost);
        detail.setValue(QStringLiteral("sales_price"), row.sales);
        detail.post();
    }
    // The false argument fetches the registered connection as it is, without trying to open it.
    DocumentService service(kind, QSqlDatabase::database(connection, false), QStringLiteral("张三"));
    return service.save(master, detail);
}

} // namespace

QString saveReceipt(const QString &connection, const QString &supplier, int storage, const QList<Row> &rows,
                    const QString &orderId)
{
    QVariantMap header{{QStringLiteral("supplier_code"), supplier}, {QStringLiteral("storage_id"), storage}};
    // A receipt without an order leaves the field unset instead of writing an empty order number
    // into it.
    if (!orderId.isEmpty())
        header.insert(QStringLiteral("order_id"), orderId);
    return saveCommodityDocument(connection, PurchaseReceipt::kind(), PurchaseReceipt::prepareMaster,
                                 PurchaseReceipt::prepareDetail, header, rows);
}

QString saveOrder(const QString &connection, const QString &supplier, int storage, const QList<Row> &rows)
{
    return saveCommodityDocument(connection, PurchaseOrder::kind(), PurchaseOrder::prepareMaster,
                                 PurchaseOrder::prepareDetail,
                                 {{QStringLiteral("supplier_code"), supplier},
                                  {QStringLiteral("storage_id"), storage},
                                  {QStringLiteral("jbren"), QStringLiteral("E01")}},
                                 rows);
}

// Quantities are passed on with the sign the caller gives them; nothing here negates them for a
// return.
QString saveReturn(const QString &connection, const QString &supplier, int storage, const QList<Row> &rows)
{
    return saveCommodityDocument(
        connection, SupplierReturn::kind(), SupplierReturn::prepareMaster, SupplierReturn::prepareDetail,
        {{QStringLiteral("supplier_code"), supplier}, {QStringLiteral("storage_id"), storage}}, rows);
}

QString saveSettlement(const QString &connection, const QString &supplier, const QStringList &vouchers,
                       const QList<QPair<int, double>> &fees)
{
    SqlDataSet master;
    SqlDataSet detail;
    SqlDataSet outlay;
    SqlDataSet items;
    // The fee items are read once, before prepareFees is given the set, so an item must have been
    // added with addEarnPay before this call to be among them.
    items.setConnectionName(connection);
    items.setSql(QStringLiteral("select * from zu_earn_pay"));
    items.open();
    SupplierSettlement::prepareMaster(master);
    SupplierSettlement::prepareVouchers(detail);
    SupplierSettlement::prepareFees(outlay, &items);
    openEmpty(master, connection, QStringLiteral("settle_id"));
    openEmpty(detail, connection, QStringLiteral("settle_id"));
    openEmpty(outlay, connection, QStringLiteral("settle_id"));
    master.append();
    master.setValue(QStringLiteral("supplier_code"), supplier);
    master.post();
    SqlDataSet candidates;
    candidates.setConnectionName(connection);
    candidates.setSql(SupplierSettlement::voucherCandidates());
    candidates.setParam(QStringLiteral("supplier_code"), supplier);
    candidates.open();
    for (int r = 0; r < candidates.recordCount(); ++r) {
        // With an empty list no candidate is filtered out. A number that is not among the
        // supplier's candidates is passed over without an error, so the settlement then simply has
        // fewer lines.
        if (!vouchers.isEmpty() &&
            !vouchers.contains(candidates.valueAt(r, QStringLiteral("voucher_id")).toString()))
            continue;
        detail.append();
        // The candidate query and the detail set share these column names, which lets one name
        // serve for reading and writing.
        for (const char *field : {"voucher_id", "voucher_type", "voucher_money", "audit_ren", "audit_time"})
            detail.setValue(QString::fromLatin1(field), candidates.valueAt(r, QString::fromLatin1(field)));
        detail.post();
    }
    // A fee of {1, 5} becomes a row with outlay_id 1 and outlay_money 5.
    for (const auto &[item, amount] : fees) {
        outlay.append();
        outlay.setValue(QStringLiteral("outlay_id"), item);
        outlay.setValue(QStringLiteral("outlay_money"), amount);
        outlay.post();
    }
    DocumentService service(SupplierSettlement::kind(), QSqlDatabase::database(connection, false),
                            QStringLiteral("张三"));
    // A settlement has two detail sets, handed over as a list with the vouchers first and the fees
    // second.
    return service.save(master, QList<SqlDataSet *>{&detail, &outlay});
}

QString savePayment(const QString &connection, const QString &supplier, const QString &receiver,
                    const QStringList &settlements)
{
    SqlDataSet master;
    SqlDataSet detail;
    SupplierPayment::prepareMaster(master);
    SupplierPayment::prepareDetail(detail);
    openEmpty(master, connection, QStringLiteral("pay_id"));
    openEmpty(detail, connection, QStringLiteral("pay_id"));
    master.append();
    master.setValue(QStringLiteral("supplier_code"), supplier);
    master.setValue(QStringLiteral("receive_ren"), receiver);
    master.post();
    SqlDataSet candidates;
    candidates.setConnectionName(connection);
    candidates.setSql(SupplierPayment::settleCandidates());
    candidates.setParam(QStringLiteral("supplier_code"), supplier);
    candidates.open();
    for (int r = 0; r < candidates.recordCount(); ++r) {
        // Unlike in saveSettlement, an empty list matches nothing here, so a payment takes in only
        // settlements that are named.
        if (!settlements.contains(candidates.valueAt(r, QStringLiteral("settle_id")).toString()))
            continue;
        detail.append();
        for (const char *field : {"settle_id", "settle_money", "outlay_money", "audit_ren", "audit_time"})
            detail.setValue(QString::fromLatin1(field), candidates.valueAt(r, QString::fromLatin1(field)));
        detail.post();
    }
    DocumentService service(SupplierPayment::kind(), QSqlDatabase::database(connection, false),
                            QStringLiteral("张三"));
    return service.save(master, detail);
}

QString audit(const QString &connection, const DocumentKind &kind, const QString &id)
{
    DocumentService service(kind, QSqlDatabase::database(connection, false), QStringLiteral("李四"));
    try {
        // The state passed along is the one stored at this moment, so this helper does not imitate
        // a window that holds an outdated state.
        service.audit(id, service.storedState(id));
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

// Table and column names cannot be bound as SQL parameters, so they are put into the text from the
// kind, while the id is bound. A null state reads as 0.
int state(const QSqlDatabase &db, const DocumentKind &kind, const QString &id)
{
    return Sql::scalar(db,
                       QStringLiteral("select %1 from %2 where %3=:id")
                           .arg(kind.stateColumn, kind.masterTable, kind.keyColumn),
                       {{QStringLiteral("id"), id}})
        .toInt();
}

// Going through Amount gives text that tests can compare exactly, without a tolerance for floating
// point.
QString exact(const QVariant &value)
{
    return value.isNull() ? QString() : Amount::of(value).toString();
}

// The item type is fixed at 1; the caller chooses the id and must keep it unique if the table
// requires that.
void addEarnPay(const QSqlDatabase &db, int id, const QString &name)
{
    Sql::exec(db, QStringLiteral("insert into zu_earn_pay(item_id,item_name,item_type) values(:id,:name,1)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
}

} // namespace FinanceFixture
