/*
 * Lists the cash vouchers and opens the one asked for. The search dialog from createFind() is
 * turned by conditionsFrom() into search conditions, the base window works from the kind and
 * select handed to it by the constructor, and prepareDetail() supplies the statement for a
 * voucher's rows. The voucher itself is edited in a separate TfrmProof.
 */
#include "modules/finance/zuProofD70/ufrmProofList.h"

#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "modules/finance/zuProofD70/CashVoucher.h"
#include "modules/finance/zuProofD70/ufrmProofFind.h"
#include "modules/finance/zuProofD70/ufrmProof.h"

namespace {
// Constructed during static initialisation, so the class name is registered before any code asks
// for it; each call of the factory makes a new window.
const WindowClassRegistration registration(
    QStringLiteral("TfrmProofList"), [] { return new TfrmProofList; }, QStringLiteral("资金流水凭证报表"));
}

TfrmProofList::TfrmProofList(QWidget *parent)
    : DocumentListWindow(CashVoucher::kind(), QStringLiteral("q_master"), CashVoucher::listSelect(), parent)
{
    setObjectName(QStringLiteral("frmProofList"));
    setWindowTitle(QStringLiteral("资金流水凭证报表"));
    setColumns({
        {QStringLiteral("proof_id"), QStringLiteral("凭证单号"), 100},
        {QStringLiteral("workdate"), QStringLiteral("记帐日期"), 90},
        {QStringLiteral("proof_money"), QStringLiteral("收支差款"), 100, QStringLiteral("0.00")},
        {QStringLiteral("input_ren"), QStringLiteral("录入人"), 60},
        {QStringLiteral("input_time"), QStringLiteral("录入时间"), 140},
        {QStringLiteral("audit_ren"), QStringLiteral("审核人"), 60},
        {QStringLiteral("audit_time"), QStringLiteral("审核时间"), 140},
        {QStringLiteral("state_name"), QStringLiteral("状态"), 60},
    });
}

TfrmFindBase *TfrmProofList::createFind()
{
    return new TfrmProofFind;
}

DocumentSearchConditions TfrmProofList::conditionsFrom(const TfrmFindBase &find) const
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    DocumentSearchConditions c;
    c.inputFrom = value("cxDateEdit1").toDate();
    c.inputTo = value("cxDateEdit2").toDate();
    c.auditFrom = value("cxDateEdit3").toDate();
    c.auditTo = value("cxDateEdit4").toDate();
    c.dayRanges = {
        {QStringLiteral("workdate"), value("cxDateEdit5").toDate(), value("cxDateEdit6").toDate()}};
    c.number = value("cxTextEdit1").toString();
    c.detailEquals = {{QStringLiteral("btype_id"), value("cxButtonEdit1").toString()}};
    c.inputRen = value("cxComboBox1").toString();
    c.auditRen = value("cxComboBox2").toString();
    // The numbers follow the order of the captions given to addStates: 1 saved, 2 audited, -1
    // cancelled. Ticking the first and third boxes gives {1, -1}; with none ticked the list stays
    // empty.
    const QList<QPair<const char *, int>> states{{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", -1}};
    for (const auto &[box, state] : states) {
        if (find.isChecked(QString::fromLatin1(box)))
            c.states.append(state);
    }
    return c;
}

void TfrmProofList::openDocument(const QString &id)
{
    // The number is set before exec() shows the form. exec() returns only when the form is closed,
    // and the form is destroyed with this scope.
    TfrmProof voucher;
    voucher.FDocID = id;
    voucher.exec();
}

void TfrmProofList::prepareDetail(SqlDataSet &detail)
{
    // The statement is set once; later calls leave it untouched.
    if (!detail.sql().isEmpty())
        return;
    // The inner join supplies btype_name, and so leaves out a row whose btype_id has no entry in
    // zu_btype.
    detail.setSql(QStringLiteral(
        "select zu_record_proof_detail.proof_id,zu_record_proof_detail.seq,zu_record_proof_detail.btype_id,"
        "zu_record_proof_detail.debit_money,zu_record_proof_detail.lender_money,zu_record_proof_detail.memo,"
        "zu_btype.btype_name from zu_record_proof_detail inner join zu_btype "
        "on zu_btype.btype_id=zu_record_proof_detail.btype_id "
        "where zu_record_proof_detail.proof_id=:proof_id order by zu_record_proof_detail.seq"));
}
