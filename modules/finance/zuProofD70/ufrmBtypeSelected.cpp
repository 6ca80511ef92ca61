/*
 * Describes the item picker to PickDialog as data: the query, the columns shown, the search dialog
 * and how its entries become conditions.
 */
#include "modules/finance/zuProofD70/ufrmBtypeSelected.h"

#include "framework/find/SearchConditions.h"
#include "modules/finance/zuProofD70/ufrmBtypeFind.h"

TfrmBtypeSelected::TfrmBtypeSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

PickDescription TfrmBtypeSelected::pickDescription()
{
    PickDescription d;
    d.formName = QStringLiteral("frmBtypeSelected");
    d.caption = QStringLiteral("选择收支项目");
    d.size = QSize(520, 480);
    d.mainQuery = QStringLiteral("q_btype");
    // The constant condition leaves room for the search conditions to follow.
    d.mainSql = QStringLiteral("select * from zu_btype where 1=1");
    d.keyField = QStringLiteral("btype_id");
    d.tree = PickDescription::Tree::None;
    d.countNoun = QStringLiteral("往来资料");
    d.findButton = QStringLiteral("m_LBFind");
    d.columns = {
        {QStringLiteral("往来代码"), QStringLiteral("btype_id"), 100},
        {QStringLiteral("往来名称"), QStringLiteral("btype_name"), 200},
    };
    d.createFind = [] { return new TfrmBtypeFind; };
    // The editor names must match those TfrmBtypeFind gives its fields. The code has to match
    // exactly, while part of the name is enough; surrounding spaces are cut from both.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        c.addEquals(QStringLiteral("zu_btype.btype_id"),
                    find.value(QStringLiteral("cxTextEdit1")).toString().trimmed());
        c.addContains(QStringLiteral("zu_btype.btype_name"),
                      find.value(QStringLiteral("cxTextEdit2")).toString().trimmed());
    };
    return d;
}
