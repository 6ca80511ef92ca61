/*
 * Builds the search dialog for refund documents and holds no query logic of its own.
 * TfrmRefundList::conditionsOf reads the values back by the object names given here, so a renamed
 * editor must be renamed there too.
 */
#include "modules/fulfilment/ufrmRefundFind.h"

#include "dialogs/CodePickEditor.h"
#include "framework/find/FindFormBuilder.h"

#include <QLineEdit>

TfrmRefundFind::TfrmRefundFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmRefundFind"));
    setWindowTitle(QStringLiteral("销售退货单查询"));
    FindFormBuilder form(this);
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"), QStringLiteral("录入时间："));
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"), QStringLiteral("退款时间："));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("退款单号："));
    // The numbers in the object names do not follow the order on screen. Go by the name and its
    // caption when adding a condition.
    form.addText(QStringLiteral("cxTextEdit5"), QStringLiteral("淘宝退单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("淘宝订单："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("申请退款人："));
    form.addText(QStringLiteral("cxTextEdit6"), QStringLiteral("宝贝ID："));
    form.addText(QStringLiteral("cxTextEdit7"), QStringLiteral("宝贝名称："));
    CodePickEditor::add(form, this, QStringLiteral("cxButtonEdit1"), QStringLiteral("商品编码："),
                        CodePickEditor::Source::Commodity);
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("商品条码："));
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("商品品牌："), QStringLiteral("q_brand"),
                   QStringLiteral("select brand_id,brand_name from zu_brand order by brand_id"),
                   QStringLiteral("brand_id"), QStringLiteral("brand_name"));
    // The name serves as both key and display text, because the list compares the chosen value
    // with the names stored in the document.
    form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                   QStringLiteral("select emp_code,emp_name from zu_employe order by emp_code"),
                   QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    // Shares the q_employe set created by the lookup above, so it has to come after it.
    form.addLookupOn(QStringLiteral("cxComboBox2"), QStringLiteral("审核人："), QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    // The boxes are independent: either, both or neither may be ticked.
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")}});
}
