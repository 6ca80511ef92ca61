/*
 * Builds the search form of the order list, field by field, in the constructor. Nothing here reads
 * the entries: TfrmOrderList::conditionsFrom() fetches them by control name, directly or through
 * SupplierDocumentSearch, so the names are a contract between the two classes.
 */
#include "modules/stock/ufrmOrderFind.h"

#include "framework/find/FindFormBuilder.h"
#include "modules/stock/SupplierDocumentSearch.h"

#include <QLineEdit>

TfrmOrderFind::TfrmOrderFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmOrderFind"));
    setWindowTitle(QStringLiteral("采购订单查询"));
    FindFormBuilder form(this);
    SupplierDocumentSearch::addDates(form);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("订货单号："));
    // The list matches this entry against purch_id, while cxTextEdit3 below is its bar code.
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("进货单号："));
    SupplierDocumentSearch::pickInto(
        form.addText(QStringLiteral("cxButtonEdit1"), QStringLiteral("商品代码：")), this, true);
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("商品条码："));
    SupplierDocumentSearch::addCommon(form, this, QStringLiteral("订货仓库："));
    form.addLookupOn(QStringLiteral("cxLookupComboBox4"), QStringLiteral("经办人："),
                     QStringLiteral("q_employe"), QStringLiteral("emp_code"), QStringLiteral("emp_name"));
    // The list turns the four boxes into states 1, 2, 3 and -1, so 已取消 must stay cxCheckBox4.
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已进货")},
                                              {QStringLiteral("cxCheckBox4"), QStringLiteral("已取消")}});
}
