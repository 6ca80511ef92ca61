#include "modules/finance/zuSRM70/ufrmSettleFind.h"

#include "dialogs/ufrmSupplierSelected.h"
#include "framework/find/FindFormBuilder.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

namespace {

// The supplier editor: its button puts the picked supplier's code into it.
void addSupplier(FindFormBuilder &form, TfrmFindBase *dialog)
{
    QLineEdit *edit = form.addText(QStringLiteral("cxButtonEdit1"), QStringLiteral("供应商名称："));
    QAction *action = edit->addAction(dialog->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
    action->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    QObject::connect(action, &QAction::triggered, dialog, [dialog, edit] {
        dialog->guard([edit] {
            TfrmSupplierSelected picker;
            if (picker.exec() == QDialog::Accepted && !picker.chosenRows().isEmpty())
                edit->setText(picker.chosenRows().first().value(QStringLiteral("supplier_code")).toString());
        });
    });
}

void addPersons(FindFormBuilder &form)
{
    form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                   QStringLiteral("select emp_name from zu_employe order by emp_code"),
                   QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    form.addLookupOn(QStringLiteral("cxComboBox2"), QStringLiteral("审核人："), QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
}

void addDates(FindFormBuilder &form)
{
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"),
                      QStringLiteral("录入日期："));
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"),
                      QStringLiteral("审核日期："));
}

} // namespace

TfrmSettleFind::TfrmSettleFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmSettleFind"));
    setWindowTitle(QStringLiteral("结算单查询"));
    FindFormBuilder form(this);
    addDates(form);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("结算单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("单据号："));
    addSupplier(form, this);
    addPersons(form);
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已付款")},
                                              {QStringLiteral("cxCheckBox4"), QStringLiteral("已取消")}});
}

TfrmPayFind::TfrmPayFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmPayFind"));
    setWindowTitle(QStringLiteral("付款单查询"));
    FindFormBuilder form(this);
    addDates(form);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("付款单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("结算据号："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("收款人："));
    addSupplier(form, this);
    addPersons(form);
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核付款")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已取消")}});
}
