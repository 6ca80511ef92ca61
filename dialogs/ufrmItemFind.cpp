/*
 * Builds the search form for platform items. TfrmItemSelected opens it and hands it to ItemSearch,
 * which turns it into conditions, so ItemSearch relies on how the editors are named here.
 */
#include "dialogs/ufrmItemFind.h"

#include "framework/ClassRegistry.h"
#include "framework/find/FindFormBuilder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmItemFind"), [] { return new TfrmItemFind; }, QStringLiteral("宝贝资料查询"),
    ClassRegistry::Use::OpenedByWindows);
}

TfrmItemFind::TfrmItemFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmItemFind"));
    setWindowTitle(QStringLiteral("宝贝资料查询"));
    FindFormBuilder form(this);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("宝贝代码："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("宝贝名称："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("宝贝属性："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("商家编码："));
    // These entries and the next list's are plain values with no Chinese gloss, so what the user
    // sees is the bare value itself.
    form.addFixedList(QStringLiteral("cxComboBox1"), QStringLiteral("橱窗状态："),
                      {QStringLiteral("true"), QStringLiteral("false")});
    form.addFixedList(QStringLiteral("cxComboBox3"), QStringLiteral("上架状态："),
                      {QStringLiteral("onsale"), QStringLiteral("instock")});
}
