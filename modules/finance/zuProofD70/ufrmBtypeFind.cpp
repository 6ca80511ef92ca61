#include "modules/finance/zuProofD70/ufrmBtypeFind.h"

#include "framework/find/FindFormBuilder.h"

TfrmBtypeFind::TfrmBtypeFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmBtypeFind"));
    setWindowTitle(QStringLiteral("收支项目查询"));
    FindFormBuilder form(this);
    // Enter in either moves on to the next control, as in every search dialog.
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("往来代码："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("往来名称："));
}
