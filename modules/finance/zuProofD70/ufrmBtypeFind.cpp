#include "modules/finance/zuProofD70/ufrmBtypeFind.h"

#include "framework/find/FindFormBuilder.h"

#include <QLineEdit>

TfrmBtypeFind::TfrmBtypeFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmBtypeFind"));
    setWindowTitle(QStringLiteral("收支项目查询"));
    FindFormBuilder form(this);
    QLineEdit *code = form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("往来代码："));
    QLineEdit *name = form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("往来名称："));
    // Enter moves on to the next control.
    for (QLineEdit *edit : {code, name})
        connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}
