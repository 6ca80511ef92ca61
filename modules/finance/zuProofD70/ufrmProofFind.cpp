#include "modules/finance/zuProofD70/ufrmProofFind.h"

#include "framework/find/FindFormBuilder.h"
#include "modules/finance/zuProofD70/ufrmBtypeSelected.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

TfrmProofFind::TfrmProofFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmProofFind"));
    setWindowTitle(QStringLiteral("资金流水凭证查询"));
    FindFormBuilder form(this);
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"),
                      QStringLiteral("录入日期："));
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"),
                      QStringLiteral("审核日期："));
    form.addDate(QStringLiteral("cxDateEdit5"), QStringLiteral("开始记帐日期："));
    form.addDate(QStringLiteral("cxDateEdit6"), QStringLiteral("截止记帐日期："));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("凭证单号："));
    QLineEdit *item = form.addText(QStringLiteral("cxButtonEdit1"), QStringLiteral("往来单位："));
    QAction *pick = item->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    connect(pick, &QAction::triggered, this, [this, item] {
        guard([item] {
            TfrmBtypeSelected picker;
            if (picker.exec() == QDialog::Accepted && !picker.chosenRows().isEmpty())
                item->setText(picker.chosenRows().first().value(QStringLiteral("btype_id")).toString());
        });
    });
    form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                   QStringLiteral("select emp_name from zu_employe order by emp_code"),
                   QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    form.addLookupOn(QStringLiteral("cxComboBox2"), QStringLiteral("审核人："), QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已取消")}});
}
