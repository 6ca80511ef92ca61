/*
 * Lays out the search dialog for SMS documents from shared and own fields. The names cxTextEdit2
 * to cxTextEdit4 are a contract with TfrmSmsList::conditionsFrom, which reads the editors by these
 * strings, so a name must change in both places.
 */
#include "modules/stock/ufrmSmsFind.h"

#include "framework/document/DocumentFindForm.h"
#include "framework/find/FindFormBuilder.h"

TfrmSmsFind::TfrmSmsFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmSmsFind"));
    setWindowTitle(QStringLiteral("短信定制单查询"));
    FindFormBuilder form(this);
    DocumentFindForm::addDates(form, QStringLiteral("录入时间："), QStringLiteral("审核时间："));
    DocumentFindForm::addNumber(form, QStringLiteral("定制单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("手机号码："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("前导信息："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("待发信息："));
    DocumentFindForm::addPersons(form, QStringLiteral("审核人："));
    DocumentFindForm::addStates(form, {QStringLiteral("已存盘"), QStringLiteral("已审核"), QStringLiteral("已取消")});
}
