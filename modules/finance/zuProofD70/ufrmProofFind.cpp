/*
 * Builds the voucher search dialog: date ranges for entry, audit and booking, the number, the
 * counterpart unit, the persons and the state boxes. TfrmProofList::conditionsFrom reads the input
 * back by the editors' object names, so a name changed here must change there too.
 */
#include "modules/finance/zuProofD70/ufrmProofFind.h"

#include "framework/document/DocumentFindForm.h"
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
    DocumentFindForm::addDates(form, QStringLiteral("录入日期："), QStringLiteral("审核日期："));
    form.addDate(QStringLiteral("cxDateEdit5"), QStringLiteral("开始记帐日期："));
    form.addDate(QStringLiteral("cxDateEdit6"), QStringLiteral("截止记帐日期："));
    DocumentFindForm::addNumber(form, QStringLiteral("凭证单号："));
    QLineEdit *item = form.addText(QStringLiteral("cxButtonEdit1"), QStringLiteral("往来单位："));
    QAction *pick = item->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    connect(pick, &QAction::triggered, this, [this, item] {
        // The editor takes the first chosen row's btype_id, because the list compares this text
        // with the detail's btype_id. A cancelled dialog or an empty choice leaves the text as it
        // was.
        guard([item] {
            TfrmBtypeSelected picker;
            if (picker.exec() == QDialog::Accepted && !picker.chosenRows().isEmpty())
                item->setText(picker.chosenRows().first().value(QStringLiteral("btype_id")).toString());
        });
    });
    DocumentFindForm::addPersons(form, QStringLiteral("审核人："));
    DocumentFindForm::addStates(form, {QStringLiteral("已存盘"), QStringLiteral("已审核"), QStringLiteral("已取消")});
}
