/*
 * Builds the search form of the settlement list entirely in the constructor.
 * TfrmSettleList::conditionsFrom reads entries back by the object names given here, so renaming
 * cxTextEdit2 or a check box means changing it there too.
 */
#include "modules/finance/zuSRM70/ufrmSettleFind.h"

#include "framework/find/FindFormBuilder.h"
#include "modules/finance/zuSRM70/SettlementSearch.h"

TfrmSettleFind::TfrmSettleFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmSettleFind"));
    setWindowTitle(QStringLiteral("结算单查询"));
    FindFormBuilder form(this);
    SettlementSearch::addDates(form);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("结算单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("单据号："));
    SettlementSearch::addSupplier(form, this);
    SettlementSearch::addPersons(form);
    // In TfrmSettleList::conditionsFrom these boxes become states 1, 2, 3 and -1, in this order.
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已付款")},
                                              {QStringLiteral("cxCheckBox4"), QStringLiteral("已取消")}});
}
