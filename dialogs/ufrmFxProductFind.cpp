/*
 * Builds the search form for distribution products and limits its product line list to one shop
 * when asked. The constructor creates the editors along with an unrestricted product line query.
 * prepareEditors() then finds that query by name and rewrites its SQL according to FNick, so FNick
 * has to be set before prepareEditors() runs.
 */
#include "dialogs/ufrmFxProductFind.h"

#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "framework/find/FindFormBuilder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmFxProductFind"), [] { return new TfrmFxProductFind; },
    QStringLiteral("分销产品资料查询"),
    ClassRegistry::Use::OpenedByWindows);
}

TfrmFxProductFind::TfrmFxProductFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmFxProductFind"));
    setWindowTitle(QStringLiteral("分销产品资料查询"));
    FindFormBuilder form(this);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("产品代码："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("SKU代码："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("产品名称："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("Sku属性："));
    form.addNumberRange(QStringLiteral("cxSpinEdit1"), QStringLiteral("cxSpinEdit2"),
                        QStringLiteral("产品库存："));
    form.addNumberRange(QStringLiteral("cxSpinEdit3"), QStringLiteral("cxSpinEdit4"),
                        QStringLiteral("Sku库存："));
    // The list shows name and keeps id as its key. The data set name QProductCat is also used by
    // prepareEditors() to find this query, so the two must stay the same.
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("产品线名称："),
                   QStringLiteral("QProductCat"), QStringLiteral("select id,name from fx_ProductCat"),
                   QStringLiteral("id"), QStringLiteral("name"));
    form.addFixedList(QStringLiteral("cxComboBox1"), QStringLiteral("运费类型："),
                      {QStringLiteral("供应商承担运费"), QStringLiteral("分销商承担运费")});
    form.addFixedList(QStringLiteral("cxComboBox3"), QStringLiteral("分销方式："),
                      {QStringLiteral("AGENT（只做代销，默认值）"), QStringLiteral("DEALER（只做经销）"),
                       QStringLiteral("ALL（代销和经销都做）")});
    form.addFixedList(QStringLiteral("cxComboBox2"), QStringLiteral("发布状态："),
                      {QStringLiteral("up（上架）"), QStringLiteral("down（下架）")});
}

void TfrmFxProductFind::prepareEditors()
{
    auto *lines = findChild<SqlDataSet *>(QStringLiteral("QProductCat"));
    // Both branches set the SQL, so a form used first for one shop and then with an empty FNick
    // goes back to the lines of all shops.
    if (FNick.isEmpty()) {
        lines->setSql(QStringLiteral("select id,name from fx_ProductCat"));
    } else {
        // The :nick placeholder exists only in this text, so the SQL is set before the parameter.
        // Binding the name, instead of joining it into the text, keeps a quote in it from ending
        // the SQL string.
        lines->setSql(QStringLiteral("select id,name from fx_ProductCat where nick=:nick"));
        lines->setParam(QStringLiteral("nick"), FNick);
    }
}
