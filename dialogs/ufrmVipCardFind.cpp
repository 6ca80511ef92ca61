/*
 * Builds the search form for member records from a member type list, text editors, a birthday and
 * two state boxes. The form holds no conditions itself; its opener reads the editors by their
 * object names.
 */
#include "dialogs/ufrmVipCardFind.h"

#include "framework/ClassRegistry.h"
#include "framework/find/FindFormBuilder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmVipCardFind"), [] { return new TfrmVipCardFind; }, QStringLiteral("会员资料查询"),
    ClassRegistry::Use::OpenedByWindows);
}

TfrmVipCardFind::TfrmVipCardFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmVipCardFind"));
    setWindowTitle(QStringLiteral("会员资料查询"));
    FindFormBuilder form(this);
    // The query takes all columns, but the list depends on two of them: type_id as the key and
    // viptype_name as the text shown.
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("类别名称："),
                   QStringLiteral("q_viptype"), QStringLiteral("select * from zu_viptype"),
                   QStringLiteral("type_id"), QStringLiteral("viptype_name"));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("会员ID："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("会员名称："));
    form.addText(QStringLiteral("cxTextEdit5"), QStringLiteral("证件号："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("手机："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("电话："));
    // A single date editor, so the opener gets one day and not a from-to pair.
    form.addDate(QStringLiteral("cxDateEdit1"), QStringLiteral("生日："));
    form.addChecks(QStringLiteral("状态:"), {{QStringLiteral("cxCheckBox1"), QStringLiteral("正常")},
                                             {QStringLiteral("cxCheckBox2"), QStringLiteral("禁用")}});
}
