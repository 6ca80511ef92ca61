/*
 * Lays out the search form of the payment list; it holds no search logic, which
 * TfrmPayList::conditionsFrom supplies by reading the controls by name.
 */
#include "modules/finance/zuSRM70/ufrmPayFind.h"

#include "framework/find/FindFormBuilder.h"
#include "modules/finance/zuSRM70/SettlementSearch.h"

TfrmPayFind::TfrmPayFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmPayFind"));
    setWindowTitle(QStringLiteral("付款单查询"));
    FindFormBuilder form(this);
    SettlementSearch::addDates(form);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("付款单号："));
    // Matched against the payment's detail rows, while the payee below is matched against the
    // master.
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("结算据号："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("收款人："));
    SettlementSearch::addSupplier(form, this);
    SettlementSearch::addPersons(form);
    // conditionsFrom maps these boxes to states 1, 2 and -1, in this order.
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核付款")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已取消")}});
}
