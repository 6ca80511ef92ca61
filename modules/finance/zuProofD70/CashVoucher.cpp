/*
 * Describes the voucher to the shared document code: kind() gives its tables, state column,
 * messages and money rule, while prepareMaster() and prepareDetail() set up the two datasets.
 * Neither opens its dataset; the window sets proof_id and does that. checkRows() travels inside
 * the kind, attached to the detail table.
 */
#include "modules/finance/zuProofD70/CashVoucher.h"

#include "db/Amount.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentStatements.h"

namespace {

// A row with an amount but no item cannot be stored, and dropping it would leave its amount in
// the voucher's money: refused, naming the row. Rows holding nothing are skipped; the others keep
// their position as seq, gaps included.
void checkRows(SqlDataSet &rows)
{
    // Runs from the last row up, because remove() shifts the rows after it. With several refusable
    // rows, the last of them is the one named.
    for (int row = rows.recordCount() - 1; row >= 0; --row) {
        if (!rows.valueAt(row, QStringLiteral("btype_id")).toString().trimmed().isEmpty())
            continue;
        if (!Amount::of(rows.valueAt(row, QStringLiteral("debit_money"))).isZero() ||
            !Amount::of(rows.valueAt(row, QStringLiteral("lender_money"))).isZero())
            throw DocumentRefusal(QStringLiteral("第%1行有金额,但没有收支项目,不能保存！")
                                      .arg(rows.valueAt(row, QStringLiteral("seq")).toInt()));
        // remove() acts on the current row, so the cursor goes there first.
        rows.setCurrentRow(row);
        rows.remove();
    }
}

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("记帐凭证");
    k.prefix = QStringLiteral("PZ");
    k.masterTable = QStringLiteral("zu_record_proof_master");
    k.detailTable = QStringLiteral("zu_record_proof_detail");
    k.keyColumn = QStringLiteral("proof_id");
    k.stateColumn = QStringLiteral("proof_state");
    k.moneyColumn = QStringLiteral("proof_money");
    // The third value is an object name: TfrmProof::refuse() finds the date editor by it and gives
    // it the focus.
    k.requiredFields = {{QStringLiteral("workdate"), QStringLiteral("【记帐日期】不能为空！"),
                         QStringLiteral("cxDBDateEdit1")}};
    DocumentDetail rows;
    rows.table = QStringLiteral("zu_record_proof_detail");
    rows.numbered = false;
    // Received less paid: rows of 100.00 received and 30.00 paid give a proof_money of 70.00.
    rows.amount = DocumentDetail::Amount::Difference;
    rows.first = QStringLiteral("debit_money");
    rows.second = QStringLiteral("lender_money");
    rows.masterColumn = QStringLiteral("proof_money");
    rows.checkRows = checkRows;
    k.details = {rows};
    k.printTemplate = QStringLiteral("RMProof.rmf");
    k.listTemplate = QStringLiteral("RMRecord_ProofList.rmf");
    k.messages = DocumentMessages::standard(k.displayName);
    k.messages.newQuestion.clear();
    k.messages.auditAudited = QStringLiteral("此【记帐凭证】已审核,不能再审核！");
    k.messages.auditCancelled = QStringLiteral("此【记帐凭证】已经取消,不能再审核！");
    k.messages.cancelAudited = QStringLiteral("已审核的单据,不能再取消！");
    k.messages.cancelCancelled = QStringLiteral("此【记帐凭证】已经取消,不能再取消！");
    return k;
}

} // namespace

const DocumentKind &CashVoucher::kind()
{
    // Built on the first call and shared from then on, so references to it stay valid while the
    // program runs.
    static const DocumentKind proof = makeKind();
    return proof;
}

void CashVoucher::prepareMaster(SqlDataSet &master)
{
    master.setSql(QStringLiteral("select * from zu_record_proof_master where proof_id=:proof_id"));
    DocumentStatements::setTableUpdates(
        master, QStringLiteral("zu_record_proof_master"),
        QStringLiteral("proof_id,workdate,proof_money,input_ren,input_time,audit_ren,audit_time,proof_state")
            .split(QLatin1Char(',')),
        {QStringLiteral("proof_id")});
    DocumentStatements::addStateName(master, kind());
}

void CashVoucher::prepareDetail(SqlDataSet &detail)
{
    // The left join keeps a row whose item is missing from zu_btype, with no name. The order by
    // seq matters: TfrmProof fills its lines by row index.
    detail.setSql(QStringLiteral(
        "select zu_record_proof_detail.*,zu_btype.btype_name from zu_record_proof_detail "
        "left join zu_btype on zu_btype.btype_id=zu_record_proof_detail.btype_id "
        "where zu_record_proof_detail.proof_id=:proof_id order by zu_record_proof_detail.seq"));
    // btype_name comes from the joined table, so it is left out of the columns written back.
    DocumentStatements::setTableUpdates(
        detail, QStringLiteral("zu_record_proof_detail"),
        QStringLiteral("proof_id,seq,btype_id,debit_money,lender_money,memo").split(QLatin1Char(',')),
        {QStringLiteral("proof_id"), QStringLiteral("seq"), QStringLiteral("btype_id")});
}

QString CashVoucher::listSelect()
{
    // The constant condition lets a caller append its own with "and".
    return QStringLiteral("select * from zu_record_proof_master where 1 = 1");
}
