/*
 * Builds the search form of the supplier return list in the constructor, largely from the fields
 * shared by supplier documents. TfrmRejectList::conditionsFrom() later reads the entries by
 * control name.
 */
#include "modules/stock/ufrmRejectFind.h"

#include "framework/find/FindFormBuilder.h"
#include "modules/stock/SupplierDocumentSearch.h"

#include <QLineEdit>

TfrmRejectFind::TfrmRejectFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmRejectFind"));
    setWindowTitle(QStringLiteral("供应商退货单查询"));
    FindFormBuilder form(this);
    SupplierDocumentSearch::addDates(form);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("退货单号："));
    SupplierDocumentSearch::pickInto(
        form.addText(QStringLiteral("cxButtonEdit1"), QStringLiteral("商品代码：")), this, true);
    // The bar code is cxTextEdit2 here, whereas the order and receipt forms use cxTextEdit3 for
    // it.
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("商品条码："));
    SupplierDocumentSearch::addCommon(form, this, QStringLiteral("退货仓库："));
    // The list reads these boxes as states 1, 2, 3, 4 and -1 in this order.
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已结算")},
                                              {QStringLiteral("cxCheckBox4"), QStringLiteral("已付款")},
                                              {QStringLiteral("cxCheckBox5"), QStringLiteral("已取消")}});
}
