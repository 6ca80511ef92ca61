/*
 * Lists refund documents that match a search and opens one in a modal TfrmRefund. The base window
 * asks createFind for the dialog, and conditionsFrom turns its editors into a
 * DocumentSearchConditions that narrows the list's statement. prepareDetail sets up the rows of a
 * document and, linked to them by commodity, the bundle components that printSubDetail hands to
 * printing.
 */
#include "modules/fulfilment/ufrmRefundList.h"

#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/RefundDocument.h"
#include "modules/fulfilment/ufrmRefund.h"
#include "modules/fulfilment/ufrmRefundFind.h"

#include <memory>

#include <QAction>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmRefundList"), [] { return new TfrmRefundList; }, QStringLiteral("销售退款单报表"));

// A text the user typed, matched anywhere in the column and literally ("%", "_" and "\" included).
QString containsPattern(const QString &text)
{
    QString escaped = text;
    // The backslash must be doubled first, or the backslashes put before "%" and "_" would be
    // doubled as well. Typing 50%_a gives %50\%\_a%, which finds exactly that text anywhere in the
    // column.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

// The condition 1=1 is true for every row and gives the statement a where clause to which further
// terms can be joined with "and".
TfrmRefundList::TfrmRefundList(QWidget *parent)
    : DocumentListWindow(RefundDocument::kind(), QStringLiteral("q_list"),
                         QStringLiteral("select * from zu_refund_master where 1=1"), parent)
{
    setObjectName(QStringLiteral("frmRefundList"));
    setWindowTitle(QStringLiteral("销售退款单报表"));
    setColumns({
        {QStringLiteral("refund_id"), QStringLiteral("退款单号"), 100},
        {QStringLiteral("buyer_nick"), QStringLiteral("收款人"), 120},
        {QStringLiteral("refund_fee"), QStringLiteral("退款金额"), 90, QStringLiteral("0.00")},
        {QStringLiteral("input_ren"), QStringLiteral("录入人"), 60},
        {QStringLiteral("input_time"), QStringLiteral("录入时间"), 140},
        {QStringLiteral("audit_ren"), QStringLiteral("审核人"), 60},
        {QStringLiteral("audit_time"), QStringLiteral("审核时间"), 140},
        {QStringLiteral("state_name"), QStringLiteral("状态"), 60},
        {QStringLiteral("memo"), QStringLiteral("备注"), 200},
    });
    // After "查找".
    insertExcelButton(1);
    // Kept for the layouts that name it; nothing shows it.
    QAction *select = addLeadingButton(QStringLiteral("BLSelect"), QStringLiteral("选好了"),
                                       QStyle::SP_DialogApplyButton, [this] { BLSelectClick(); });
    select->setVisible(false);
}


void TfrmRefundList::BLSelectClick()
{
    // With a closed or empty list there is nothing to choose, so the window stays open.
    if (masterQuery()->isOpen() && !masterQuery()->isEmpty())
        accept();
}

TfrmFindBase *TfrmRefundList::createFind()
{
    return new TfrmRefundFind;
}

// Static, so the mapping from dialog to conditions needs no list window. The editor names must
// match those built in TfrmRefundFind.
DocumentSearchConditions TfrmRefundList::conditionsOf(const TfrmFindBase &find)
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    DocumentSearchConditions c;
    c.inputFrom = value("cxDateEdit1").toDate();
    c.inputTo = value("cxDateEdit2").toDate();
    c.auditFrom = value("cxDateEdit3").toDate();
    c.auditTo = value("cxDateEdit4").toDate();
    c.number = value("cxTextEdit1").toString();
    // These two columns belong to the refund's rows and not to its header, so they go into
    // detailEquals, while the buyer below is matched on the master.
    c.detailEquals = {{QStringLiteral("refund"), value("cxTextEdit5").toString()},
                      {QStringLiteral("tid"), value("cxTextEdit2").toString()}};
    c.masterEquals = {{QStringLiteral("buyer_nick"), value("cxTextEdit3").toString()}};
    c.detailEquals.append({QStringLiteral("num_iid"), value("cxTextEdit6").toString()});
    const QString title = value("cxTextEdit7").toString();
    // A blank title must add no term. Its pattern would be "%%", and the subquery would then drop
    // documents that have no row with a title.
    if (!title.isEmpty()) {
        c.terms.append({QStringLiteral("zu_refund_master.refund_id in (select distinct refund_id from "
                                       "zu_refund_detail where title like %1 escape '\\')"),
                        containsPattern(title)});
    }
    c.commodityCode = value("cxButtonEdit1").toString();
    c.bar = value("cxTextEdit4").toString();
    // Kept as the lookup's variant and not turned into text, unlike the conditions around it.
    c.brandId = value("cxLookupComboBox1");
    c.inputRen = value("cxComboBox1").toString();
    c.auditRen = value("cxComboBox2").toString();
    // Each ticked box adds its state: the stored box adds 1, the audited box 2, both give 1 and 2.
    // With neither ticked the list of states stays empty.
    if (find.isChecked(QStringLiteral("cxCheckBox1")))
        c.states.append(1);
    if (find.isChecked(QStringLiteral("cxCheckBox2")))
        c.states.append(2);
    return c;
}

DocumentSearchConditions TfrmRefundList::conditionsFrom(const TfrmFindBase &find) const
{
    return conditionsOf(find);
}

DocumentWindow *TfrmRefundList::createDocument()
{
    // The caller owns the new window; openDocument puts it into a unique_ptr at once.
    return new TfrmRefund;
}

void TfrmRefundList::prepareDetail(SqlDataSet &detail)
{
    // An empty statement marks a set that has not been prepared yet, so repeated calls do not
    // prepare it again.
    if (detail.sql().isEmpty())
        RefundDocument::prepareDetail(detail);
    // Created on the first call and then reused, with this window as owner. Until then
    // printSubDetail returns null.
    if (!q_subdetail) {
        q_subdetail = new SqlDataSet(this);
        q_subdetail->setObjectName(QStringLiteral("q_subdetail"));
        PickingDocument::prepareSubDetail(*q_subdetail);
    }
    // Connection and link are set on every call, outside the creation branch, because the detail
    // set passed in may be another one than before.
    q_subdetail->setConnectionName(getdbconn());
    q_subdetail->setMasterLink(&detail, QStringLiteral("commodity_code"), QStringLiteral("commodity_code"));
}

void TfrmRefundList::openDocument(const QString &id)
{
    std::unique_ptr<DocumentWindow> document(createDocument());
    // The buttons and the document number have to be in place before exec, which returns only when
    // the window closes. The unique_ptr then deletes it.
    document->inheritButtons(*this);
    document->FDocID = id;
    document->exec();
}
