/*
 * Defines the supplier payment: its tables, states and messages as a DocumentKind, and the
 * statements for its master, its rows and the settlements it can take in. A payment row stores
 * only the link to a settlement; the amounts and audit data are joined from zu_settle_master at
 * each read. The calculated fields add what no table holds, the state's name and the row's net
 * amount.
 */
#include "modules/finance/zuSRM70/SupplierPayment.h"

#include "db/Amount.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentStatements.h"

namespace {

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("付款单");
    k.prefix = QStringLiteral("FK");
    k.masterTable = QStringLiteral("zu_pay_master");
    k.detailTable = QStringLiteral("zu_pay_detail");
    k.keyColumn = QStringLiteral("pay_id");
    k.stateColumn = QStringLiteral("pay_state");
    k.moneyColumn = QStringLiteral("receive_money");
    // The third entry names the editor that belongs to the field; cxDBButtonEdit1 is the supplier
    // editor SupplierAccountWindow::buildHeader creates, so the names must agree.
    k.requiredFields = {
        {QStringLiteral("supplier_code"), QStringLiteral("供应商不能为空！"),
         QStringLiteral("cxDBButtonEdit1")},
        {QStringLiteral("receive_ren"), QStringLiteral("收款人不能为空！"), QStringLiteral("cxDBTextEdit2")},
    };
    DocumentDetail rows;
    rows.table = QStringLiteral("zu_pay_detail");
    // The rows carry no sequence number: the settlement's number identifies a row within the
    // payment and also gives the reading order.
    rows.numbered = false;
    rows.amount = DocumentDetail::Amount::Difference;
    rows.first = QStringLiteral("settle_money");
    rows.second = QStringLiteral("outlay_money");
    rows.masterColumn = QStringLiteral("receive_money");
    k.details = {rows};
    k.procedure = QStringLiteral("zu_audit_pay");
    k.printTemplate = QStringLiteral("RMPay.rmf");
    k.listTemplate = QStringLiteral("RMPayList.rmf");
    // Both texts serve twice, for state 3 and for the messages about an audited payment, so the
    // two cases refuse in the same words.
    const QString paidAudit = QStringLiteral("此付款已审核付款,不能再审核！");
    const QString paidCancel = QStringLiteral("此付款已审核付款,不能再取消！");
    k.laterStates = {{3, QStringLiteral("已付款"), paidAudit, paidCancel}};
    // The standard set replaces all messages at once, so the payment's own texts must be assigned
    // after it.
    k.messages = DocumentMessages::standard(k.displayName);
    k.messages.newQuestion.clear();
    k.messages.auditQuestion = QStringLiteral("真的要审核此付款单吗？");
    k.messages.cancelQuestion = QStringLiteral("真的要取消此付款单吗？");
    k.messages.auditUnsaved = QStringLiteral("审核前,请先保存！");
    k.messages.auditAudited = paidAudit;
    k.messages.auditCancelled = QStringLiteral("此付款已经取消,不能再审核！");
    k.messages.cancelAudited = paidCancel;
    k.messages.cancelCancelled = QStringLiteral("此付款已经取消,不能再取消！");
    k.messages.statusBar = QStringLiteral(" 付款明细，共 %1 条记录！");
    return k;
}

} // namespace

const DocumentKind &SupplierPayment::kind()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const DocumentKind pay = makeKind();
    return pay;
}

void SupplierPayment::prepareMaster(SqlDataSet &master)
{
    master.setSql(
        QStringLiteral("select zu_pay_master.*,zu_supplier.supplier_name from zu_pay_master "
                       "inner join zu_supplier on zu_supplier.supplier_code=zu_pay_master.supplier_code "
                       "where zu_pay_master.pay_id=:pay_id"));
    // supplier_name comes from the join and is left out of this column list, which names only
    // columns of zu_pay_master.
    DocumentStatements::setTableUpdates(
        master, QStringLiteral("zu_pay_master"),
        QStringLiteral("pay_id,supplier_code,receive_ren,receive_money,input_ren,input_time,audit_ren,"
                       "audit_time,pay_state,memo")
            .split(QLatin1Char(',')),
        {QStringLiteral("pay_id")});
    master.addCalculatedField(QStringLiteral("state_name"), QMetaType(QMetaType::QString),
                              [](const SqlDataSet::Row &row) {
                                  // States 2 and 3 show the same text here, although the kind has
                                  // its own name for 3. Other values use the kind's names, and a
                                  // null state counts as 0.
                                  const int state = row.value(QStringLiteral("pay_state")).toInt();
                                  if (state == 2 || state == 3)
                                      return QVariant(QStringLiteral("已审核付款"));
                                  return QVariant(kind().stateName(state));
                              });
}

void SupplierPayment::prepareDetail(SqlDataSet &detail)
{
    detail.setSql(
        QStringLiteral("select zu_pay_detail.*,zu_settle_master.settle_money,zu_settle_master.outlay_money,"
                       "zu_settle_master.audit_ren,zu_settle_master.audit_time from zu_pay_detail "
                       "inner join zu_settle_master on zu_settle_master.settle_id=zu_pay_detail.settle_id "
                       "where zu_pay_detail.pay_id=:pay_id order by zu_pay_detail.settle_id"));
    // Only the two keys are listed for writing, and together they identify the row; the joined
    // settlement columns are for reading.
    DocumentStatements::setTableUpdates(detail, QStringLiteral("zu_pay_detail"),
                                        {QStringLiteral("pay_id"), QStringLiteral("settle_id")},
                                        {QStringLiteral("pay_id"), QStringLiteral("settle_id")});
    // The net amount is the settlement's money less its outlay: 500.00 and 120.00 give 380.00. The
    // subtraction is done in Amount, and only the result becomes a double.
    detail.addCalculatedField(QStringLiteral("sum_money"), QMetaType(QMetaType::Double),
                              [](const SqlDataSet::Row &row) {
                                  return QVariant((Amount::of(row.value(QStringLiteral("settle_money"))) -
                                                   Amount::of(row.value(QStringLiteral("outlay_money"))))
                                                      .toDouble());
                              });
}

QString SupplierPayment::listSelect()
{
    return QStringLiteral("select zu_pay_master.*,zu_supplier.supplier_name from zu_pay_master,zu_supplier "
                          "where zu_pay_master.supplier_code=zu_supplier.supplier_code");
}

QString SupplierPayment::settleCandidates()
{
    // Offers the settlements of one supplier in state 2. The constant 0 gives each row a tick
    // column that starts unticked.
    return QStringLiteral("select 0 as selected,zu_settle_master.* from zu_settle_master "
                          "where settle_state=2 and supplier_code=:supplier_code");
}

QString SupplierPayment::settleSelectedEmpty()
{
    // The condition is never true, so the result has the same columns as settleCandidates() but no
    // rows.
    return QStringLiteral("select 0 as selected,zu_settle_master.* from zu_settle_master where 1=2");
}
