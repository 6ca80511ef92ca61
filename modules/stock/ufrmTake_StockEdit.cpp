/*
 * Edits one batch in the current row of a query owned by the caller. The caller must have appended
 * a row or put it into edit mode before the dialog runs, and must undo the row if the dialog is
 * rejected. OK writes the row inside a transaction, then either closes the dialog or appends the
 * next row.
 */
#include "modules/stock/ufrmTake_StockEdit.h"

#include "db/DbTransaction.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TfrmTake_StockEdit::TfrmTake_StockEdit(SqlDataSet *query, bool adding, QWidget *parent)
    : TfrmBase(parent)
    , FQuery(query)
    , m_adding(adding)
{
    setObjectName(QStringLiteral("frmTake_StockEdit"));
    setWindowTitle(QStringLiteral("生成盘点批次"));
    auto *layout = new QGridLayout(this);
    const auto editor = [&](int row, const QString &caption, const QString &name, const QString &field,
                            bool readOnly) {
        layout->addWidget(new QLabel(caption, this), row, 0, Qt::AlignRight);
        auto *edit = new FieldLineEdit(this);
        edit->setObjectName(name);
        edit->setDataSource(query, field);
        edit->setReadOnly(readOnly);
        layout->addWidget(edit, row, 1);
    };
    editor(0, QStringLiteral("盘点代码："), QStringLiteral("cxDBTextEdit1"), QStringLiteral("take_id"), true);
    editor(1, QStringLiteral("盘点名称："), QStringLiteral("cxDBTextEdit2"), QStringLiteral("take_name"), false);
    cxCheckBox1 = new QCheckBox(QStringLiteral("保存后继续添加下一条记录"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    // Adding another batch makes sense only in new mode, so the box is greyed out while editing.
    cxCheckBox1->setEnabled(adding);
    layout->addWidget(cxCheckBox1, 2, 0, 1, 2);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cxButton1"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cxButton2"));
    layout->addWidget(ok, 3, 0);
    layout->addWidget(cancel, 3, 1);
    connect(ok, &QPushButton::clicked, this, [this] { guard([this] { cxButton1Click(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTake_StockEdit::cxButton1Click()
{
    // A failure rolls back (the guard shows it) and the dialog stays open with what was entered.
    {
        // The inner block ends the transaction's lifetime before the query's own bookkeeping
        // below.
        DbTransaction transaction(Session::database());
        if (m_adding) {
            // The number is taken on saving and not when the dialog opens, so a dialog cancelled
            // before OK uses none.
            FQuery->setValue(QStringLiteral("take_id"), QString::number(myTableID(QStringLiteral("zu_take_stock"))));
            FQuery->setValue(QStringLiteral("input_ren"), getempname());
            FQuery->setValue(QStringLiteral("input_time"), QDateTime::currentDateTime());
            FQuery->setValue(QStringLiteral("take_state"), 0);
        }
        FQuery->post();
        FQuery->applyUpdates();
        transaction.commit();
    }
    // Reached only after the database commit. An exception above skips it, so the query does not
    // count unsaved changes as saved.
    FQuery->commitUpdates();
    if (m_adding && cxCheckBox1->isChecked()) {
        // The dialog stays open on a fresh row. If the user then cancels, the caller drops this
        // row and keeps those saved before.
        FQuery->append();
        return;
    }
    accept();
}
