#include "modules/stock/ufrmSmsFind.h"

#include "framework/find/FindFormBuilder.h"

TfrmSmsFind::TfrmSmsFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmSmsFind"));
    setWindowTitle(QStringLiteral("短信定制单查询"));
    FindFormBuilder form(this);
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"),
                      QStringLiteral("录入时间："));
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"),
                      QStringLiteral("审核时间："));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("定制单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("手机号码："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("前导信息："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("待发信息："));
    form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                   QStringLiteral("select emp_name from zu_employe"), QStringLiteral("emp_name"),
                   QStringLiteral("emp_name"));
    form.addLookupOn(QStringLiteral("cxComboBox2"), QStringLiteral("审核人："), QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已取消")}});
}
