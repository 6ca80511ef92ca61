/*
 * Builds the search form for distribution cooperation records. It only creates named editors;
 * turning their values into conditions is left to the window that opens it. That window finds an
 * editor by its object name, so the names are part of the form's interface.
 */
#include "dialogs/ufrmFxCooperationFind.h"

#include "framework/ClassRegistry.h"
#include "framework/find/FindFormBuilder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmFxCooperationFind"), [] { return new TfrmFxCooperationFind; },
    QStringLiteral("分销合作关系查询"),
    ClassRegistry::Use::OpenedByWindows);
}

TfrmFxCooperationFind::TfrmFxCooperationFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmFxCooperationFind"));
    setWindowTitle(QStringLiteral("分销合作关系查询"));
    FindFormBuilder form(this);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("合作关系ID："));
    // The supplier is cxTextEdit3 and the distributor cxTextEdit2, so the numbers run against the
    // screen order.
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("供应商nick："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("分销商nick："));
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"),
                      QStringLiteral("合作起始时间："));
    // Editors 1 and 2 bound the start of the cooperation, 3 and 4 its end.
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"),
                      QStringLiteral("合作终业时间："));
    form.addFixedList(QStringLiteral("cxComboBox1"), QStringLiteral("分销方式："),
                      {QStringLiteral("AGENT(代销) "), QStringLiteral("DEALER(经销)")});
    form.addFixedList(QStringLiteral("cxComboBox3"), QStringLiteral("合同状态："),
                      {QStringLiteral("NORMAL "), QStringLiteral("END"), QStringLiteral("ENDING")});
}
