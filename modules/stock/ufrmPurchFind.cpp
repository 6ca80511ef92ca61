/*
 * Builds the search form of the receipt list in the constructor, mixing the shared date, number,
 * person and state fields with receipt-specific ones. TfrmPurchList::conditionsFrom() reads the
 * entries back by control name, so a control renamed here must be renamed there too.
 */
#include "modules/stock/ufrmPurchFind.h"

#include "dialogs/CodePickEditor.h"
#include "framework/document/DocumentFindForm.h"
#include "framework/find/FindFormBuilder.h"

TfrmPurchFind::TfrmPurchFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmPurchFind"));
    setWindowTitle(QStringLiteral("进货单查询"));
    FindFormBuilder form(this);
    DocumentFindForm::addDates(form, QStringLiteral("录入日期："), QStringLiteral("审核日期："));
    DocumentFindForm::addNumber(form, QStringLiteral("进货单号："));
    // In this form cxTextEdit2 is the order number; the list compares it with order_id.
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("订货单号："));
    CodePickEditor::add(form, this, QStringLiteral("cxButtonEdit1"), QStringLiteral("商品代码："),
                        CodePickEditor::Source::Commodity);
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("商品条码："));
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("品牌："), QStringLiteral("q_brand"),
                   QStringLiteral("select brand_id,brand_name from zu_brand order by brand_id"),
                   QStringLiteral("brand_id"), QStringLiteral("brand_name"));
    // All storages are offered, including those of type -1 that the receipt window itself leaves
    // out.
    form.addLookup(QStringLiteral("cxLookupComboBox2"), QStringLiteral("进货仓库："),
                   QStringLiteral("q_storage"),
                   QStringLiteral("select storage_id,storage_name from zu_storage order by storage_id"),
                   QStringLiteral("storage_id"), QStringLiteral("storage_name"));
    CodePickEditor::add(form, this, QStringLiteral("cxButtonEdit2"), QStringLiteral("供应商代码："),
                        CodePickEditor::Source::Supplier);
    DocumentFindForm::addPersons(form, QStringLiteral("审核人："));
    // The order of the captions matters: the list reads cxCheckBox1 to cxCheckBox5 as states 1, 2,
    // 3, 4 and -1, which makes the last caption the cancelled one.
    DocumentFindForm::addStates(form, {QStringLiteral("已存盘"), QStringLiteral("已审核"), QStringLiteral("已结算"),
                                       QStringLiteral("已付款"), QStringLiteral("已取消")});
}
