/*
 * Defines how a supplier settlement is stored, checked, loaded and searched for. kind() hands out
 * one shared description of the document: its tables, key, states, messages and the two detail
 * sets whose sums go into the master row. The prepare functions give a data set its SQL, the
 * columns that are written back and its calculated or looked-up fields, and the remaining
 * functions return bare select statements for the list and the voucher picker. Settlement and
 * supplier account both have settle_money and outlay_money, so the account's figures carry an "a"
 * prefix throughout.
 */
#include "modules/finance/zuSRM70/SupplierSettlement.h"

#include "db/Amount.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentStatements.h"

#include <QSet>

namespace {

// Fee rows: an empty row is dropped; an amount without an item, or an item twice, is refused by
// name before the key of the table would refuse it.
void checkFees(SqlDataSet &fees)
{
    // Two passes: the first clears away blank rows, the second judges what is left, so row numbers
    // in a refusal count the remaining rows. With rows (blank, 0), (F1, 10), (blank, 5) the first
    // is dropped and the third is refused as row 2.
    QSet<QString> items;
    // Runs from the last row down, because a removal shifts the rows after it and would make an
    // ascending loop skip one.
    for (int row = fees.recordCount() - 1; row >= 0; --row) {
        const QVariant item = fees.valueAt(row, QStringLiteral("outlay_id"));
        const bool noItem = item.isNull() || item.toString().trimmed().isEmpty();
        // Both parts must be blank: a row that has an item but a zero or empty amount is kept.
        if (noItem && Amount::of(fees.valueAt(row, QStringLiteral("outlay_money"))).isZero()) {
            // remove() works on the current row, so the row has to be made current first.
            fees.setCurrentRow(row);
            fees.remove();
        }
    }
    for (int row = 0; row < fees.recordCount(); ++row) {
        const QVariant item = fees.valueAt(row, QStringLiteral("outlay_id"));
        if (item.isNull() || item.toString().trimmed().isEmpty())
            throw DocumentRefusal(QStringLiteral("第%1行费用没有项目名称,不能保存！").arg(row + 1));
        // Items are compared trimmed, so "F1" and "F1 " count as the same item.
        const QString key = item.toString().trimmed();
        if (items.contains(key)) {
            // outlay_name exists only if prepareFees was given an item set; without it, or when
            // the lookup finds no name, the message shows the item's id.
            QString name = fees.hasField(QStringLiteral("outlay_name"))
                               ? fees.valueAt(row, QStringLiteral("outlay_name")).toString()
                               : QString();
            if (name.isEmpty())
                name = key;
            throw DocumentRefusal(QStringLiteral("费用项目【%1】重复,不能保存！").arg(name));
        }
        items.insert(key);
    }
}

// The fields are filled in order because later ones read earlier ones: the messages are built from
// displayName.
DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("结算单");
    k.prefix = QStringLiteral("JS");
    k.masterTable = QStringLiteral("zu_settle_master");
    k.detailTable = QStringLiteral("zu_settle_detail");
    k.keyColumn = QStringLiteral("settle_id");
    k.stateColumn = QStringLiteral("settle_state");
    k.moneyColumn = QStringLiteral("settle_money");
    k.requiredFields = {{QStringLiteral("supplier_code"), QStringLiteral("【供应商】不能为空！"),
                         QStringLiteral("cxDBButtonEdit1")}};
    DocumentDetail vouchers;
    vouchers.table = QStringLiteral("zu_settle_detail");
    vouchers.numbered = false;
    // Both details take their amount straight from one column, named in first, and its sum goes to
    // the master column named in masterColumn. Vouchers of 1000 and -200 give a settle_money of
    // 800.
    vouchers.amount = DocumentDetail::Amount::Column;
    vouchers.first = QStringLiteral("voucher_money");
    vouchers.masterColumn = QStringLiteral("settle_money");
    DocumentDetail fees;
    fees.table = QStringLiteral("zu_outlay_detail");
    fees.numbered = false;
    fees.amount = DocumentDetail::Amount::Column;
    fees.first = QStringLiteral("outlay_money");
    fees.masterColumn = QStringLiteral("outlay_money");
    fees.checkRows = checkFees;
    // Vouchers come before fees, the same order in which TfrmSettle::detailSets returns its data
    // sets.
    k.details = {vouchers, fees};
    k.procedure = QStringLiteral("zu_audit_settle");
    k.printTemplate = QStringLiteral("RMSettle.rmf");
    k.listTemplate = QStringLiteral("RMSettleList.rmf");
    // State 3 comes after audited, and a settlement in it can be neither audited nor cancelled;
    // each refusal has its own text.
    k.laterStates = {{3, QStringLiteral("已付款"), QStringLiteral("此【结算单】已付款,不能再审核！"),
                      QStringLiteral("此【结算单】已付款,不能再取消！")}};
    // The standard texts have to be assigned before the changes below, which they would otherwise
    // overwrite.
    k.messages = DocumentMessages::standard(k.displayName);
    k.messages.newQuestion.clear();
    k.messages.auditAudited = QStringLiteral("此【结算单】已审核,不能再审核！");
    k.messages.auditCancelled = QStringLiteral("此【结算单】已经取消,不能再审核！");
    k.messages.cancelAudited = QStringLiteral("此【结算单】已审核,不能再取消！");
    k.messages.cancelCancelled = QStringLiteral("此【结算单】已经取消,不能再取消！");
    k.messages.statusBar = QStringLiteral(" 结算项目明细，共 %1 条记录！");
    return k;
}

} // namespace

const DocumentKind &SupplierSettlement::kind()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference.
    static const DocumentKind settle = makeKind();
    return settle;
}

void SupplierSettlement::prepareMaster(SqlDataSet &master)
{
    // The inner join drops a settlement whose supplier is not in zu_supplier. The left join keeps
    // one whose supplier has no account row yet; its account figures are then null.
    master.setSql(QStringLiteral(
        "select zu_settle_master.*,zu_supplier.supplier_name,a.begin_money,a.add_money,a.del_money,"
        "a.settle_money as asettle_money,a.outlay_money as aoutlay_money,a.pay_money as apay_money "
        "from zu_settle_master "
        "inner join zu_supplier on zu_supplier.supplier_code=zu_settle_master.supplier_code "
        "left join zu_supplier_account a on a.supplier_code=zu_supplier.supplier_code "
        "where zu_settle_master.settle_id=:settle_id"));
    // Names the settlement's own columns alone, so the joined supplier and account figures are
    // shown but not written back.
    DocumentStatements::setTableUpdates(
        master, QStringLiteral("zu_settle_master"),
        QStringLiteral("settle_id,supplier_code,settle_money,outlay_money,input_ren,input_time,audit_ren,"
                       "audit_time,settle_state,memo")
            .split(QLatin1Char(',')),
        {QStringLiteral("settle_id")});
    DocumentStatements::addStateName(master, kind());
    // The balance, computed whatever the state; empty figures count as 0.
    master.addCalculatedField(
        QStringLiteral("spare_money"), QMetaType(QMetaType::Double), [](const SqlDataSet::Row &row) {
            // The sum is made in Amount and turned into a double at the end. Opening 1000,
            // receipts 500, returns 100, fees 50 and payments 300 leave 1050. asettle_money has no
            // part in it: settling vouchers does not change what is owed.
            auto a = [&row](const char *f) { return Amount::of(row.value(QString::fromLatin1(f))); };
            return QVariant(
                (a("begin_money") + a("add_money") - a("del_money") - a("aoutlay_money") - a("apay_money"))
                    .toDouble());
        });
}

void SupplierSettlement::prepareVouchers(SqlDataSet &vouchers)
{
    vouchers.setSql(QStringLiteral("select * from zu_settle_detail where settle_id=:settle_id "
                                   "order by voucher_type,voucher_id"));
    // voucher_type belongs to the key because receipts and returns come from different tables, and
    // their ids could coincide.
    DocumentStatements::setTableUpdates(
        vouchers, QStringLiteral("zu_settle_detail"),
        QStringLiteral("settle_id,voucher_id,voucher_type,voucher_money,audit_ren,audit_time")
            .split(QLatin1Char(',')),
        {QStringLiteral("settle_id"), QStringLiteral("voucher_id"), QStringLiteral("voucher_type")});
    vouchers.addCalculatedField(QStringLiteral("type_name"), QMetaType(QMetaType::QString),
                                [](const SqlDataSet::Row &row) {
                                    // A null type converts to 0 and so gets an empty name, as does
                                    // any type other than 1 and 2.
                                    switch (row.value(QStringLiteral("voucher_type")).toInt()) {
                                    case 1:
                                        return QVariant(QStringLiteral("进货单"));
                                    case 2:
                                        return QVariant(QStringLiteral("退货单"));
                                    default:
                                        return QVariant(QString());
                                    }
                                });
}

void SupplierSettlement::prepareFees(SqlDataSet &fees, SqlDataSet *items)
{
    // The lookup is optional. The stored value is outlay_id; outlay_name is left out of the update
    // columns below.
    if (items)
        fees.addLookupField(QStringLiteral("outlay_name"), QStringLiteral("outlay_id"), items,
                            QStringLiteral("item_id"), QStringLiteral("item_name"));
    fees.setSql(
        QStringLiteral("select * from zu_outlay_detail where settle_id=:settle_id order by outlay_id"));
    DocumentStatements::setTableUpdates(
        fees, QStringLiteral("zu_outlay_detail"),
        QStringLiteral("settle_id,outlay_id,outlay_money").split(QLatin1Char(',')),
        {QStringLiteral("settle_id"), QStringLiteral("outlay_id")});
}

void SupplierSettlement::prepareListFees(SqlDataSet &fees)
{
    // The name comes from a join here, so no item set is needed, but a fee whose item is gone from
    // zu_earn_pay does not appear. No update columns are set: the rows are for reading.
    fees.setSql(QStringLiteral("select zu_outlay_detail.*,zu_earn_pay.item_name as outlay_name from zu_outlay_detail "
                               "inner join zu_earn_pay on zu_earn_pay.item_id=zu_outlay_detail.outlay_id "
                               "where zu_outlay_detail.settle_id=:settle_id order by zu_outlay_detail.outlay_id"));
}

QString SupplierSettlement::listSelect()
{
    // The closing "where 1=1" lets search conditions be added as plain "and" terms.
    return QStringLiteral(
        "select zu_settle_master.*,zu_supplier.supplier_name,a.begin_money,a.add_money,a.del_money,"
        "a.settle_money as asettle_money,a.outlay_money as aoutlay_money,a.pay_money as apay_money "
        "from zu_settle_master inner join zu_supplier on "
        "zu_settle_master.supplier_code=zu_supplier.supplier_code "
        "left join zu_supplier_account a on a.supplier_code=zu_supplier.supplier_code where 1=1");
}

QString SupplierSettlement::voucherCandidates()
{
    // The halves of the union are matched by position, so their columns must stay in the same
    // order. State 2 is audited. Returns are negated here, which lets later sums simply add: a
    // receipt of 1000 and a return of 200 net to 800.
    return QStringLiteral(
        "select 0 as selected,purch_id as voucher_id,1 as voucher_type,'进货单' as vouchername,"
        "purch_money as voucher_money,audit_ren,audit_time from zu_purch_master "
        "where purch_state=2 and supplier_code=:supplier_code "
        "union all "
        "select 0 as selected,reject_id as voucher_id,2 as voucher_type,'退货单' as vouchername,"
        "-reject_money as voucher_money,audit_ren,audit_time from zu_reject_master "
        "where reject_state=2 and supplier_code=:supplier_code");
}

QString SupplierSettlement::voucherSelectedEmpty()
{
    // "1=2" is never true, so this yields the columns without rows. They must match those of
    // voucherCandidates.
    return QStringLiteral(
        "select 0 as selected,purch_id as voucher_id,1 as voucher_type,'进货单' as vouchername,"
        "purch_money as voucher_money,audit_ren,audit_time from zu_purch_master where 1=2");
}
