/*
 * Lays out the search dialog of the points redemptions. The constructor adds each condition as an
 * editor under a fixed object name, and TfrmVipSwapList::conditionsFrom later reads the values
 * back by those names, so the two must change together.
 */
#include "modules/members/ufrmVipSwapFind.h"

#include "dialogs/CodePickEditor.h"
#include "framework/document/DocumentFindForm.h"
#include "framework/find/FindFormBuilder.h"

#include <QLineEdit>

TfrmVipSwapFind::TfrmVipSwapFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmVipSwapFind"));
    setWindowTitle(QStringLiteral("会员积分换礼查询"));
    FindFormBuilder form(this);
    DocumentFindForm::addDates(form, QStringLiteral("录入时间："), QStringLiteral("审核时间："));
    DocumentFindForm::addNumber(form, QStringLiteral("兑换单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("会员ID："));
    CodePickEditor::add(form, this, QStringLiteral("cxButtonEdit1"), QStringLiteral("商品编码："),
                        CodePickEditor::Source::Commodity);
    // The combo shows brand_name but yields brand_id, which the list takes as its brand condition;
    // the member type below works the same way with type_id.
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("品牌："), QStringLiteral("q_brand"),
                   QStringLiteral("select brand_id,brand_name from zu_brand"), QStringLiteral("brand_id"),
                   QStringLiteral("brand_name"));
    form.addLookup(QStringLiteral("cxLookupComboBox2"), QStringLiteral("会员类型："),
                   QStringLiteral("q_viptype"), QStringLiteral("select type_id,viptype_name from zu_viptype"),
                   QStringLiteral("type_id"), QStringLiteral("viptype_name"));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("会员名称："));
    DocumentFindForm::addPersons(form, QStringLiteral("审核人："));
    // The order counts: the list reads the three check boxes as states 1, 2 and -1, in this
    // sequence.
    DocumentFindForm::addStates(form, {QStringLiteral("已存盘"), QStringLiteral("已审核"), QStringLiteral("已取消")});
}
