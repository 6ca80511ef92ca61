/*
 * Builds the refund search form and turns its input into SQL conditions. The constructor gives
 * each editor an object name and conditions() reads the editors back by those same names, so a
 * name changed in one place must be changed in the other. The conditions name columns of tb_refund
 * and tb_order, so they fit only a statement that has both tables.
 */
#include "modules/fulfilment/ufrmResultFind.h"

#include "framework/find/FindFormBuilder.h"
#include "framework/find/SearchConditions.h"

TfrmResultFind::TfrmResultFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmResultFind"));
    setWindowTitle(QStringLiteral("销售退款查询"));
    FindFormBuilder form(this);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("退款单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("订单单号："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("商品名称："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("淘宝代码："));
    form.addText(QStringLiteral("cxTextEdit5"), QStringLiteral("收款人："));
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("退款状态："),
                   QStringLiteral("q_refund_status"),
                   QStringLiteral("select status,status_name from tb_refund_status order by status"),
                   QStringLiteral("status"), QStringLiteral("status_name"));
}

void TfrmResultFind::conditions(SearchConditions &c) const
{
    c.addEquals(QStringLiteral("tb_refund.refund_id"), value(QStringLiteral("cxTextEdit1")));
    c.addEquals(QStringLiteral("tb_refund.tid"), value(QStringLiteral("cxTextEdit2")));
    // The title is the one condition matched by part of its text; the others are added as
    // equalities.
    c.addContains(QStringLiteral("tb_order.title"), value(QStringLiteral("cxTextEdit3")).toString());
    c.addEquals(QStringLiteral("tb_order.num_iid"), value(QStringLiteral("cxTextEdit4")));
    c.addEquals(QStringLiteral("tb_refund.buyer_nick"), value(QStringLiteral("cxTextEdit5")));
    c.addEquals(QStringLiteral("tb_refund.status"), value(QStringLiteral("cxLookupComboBox1")));
}
