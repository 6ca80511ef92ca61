/*
 * Asks for a card type's name and its two factors. The caller sets the heading and, for an
 * existing type, the values, runs the dialog and reads the getters after it was accepted. okClick
 * stands between the editors and the stored factors, so these stay 0 until it has read them.
 */
#include "modules/members/ufrmVipCardType.h"

#include "common/MessageBox.h"
#include "framework/editors/EnterMovesFocus.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmVipCardType::TfrmVipCardType(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVipCardType"));
    setWindowTitle(QStringLiteral("会员类别"));
    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lbTitle"));
    m_heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(m_heading);
    auto *form = new QFormLayout;
    // Builds a labelled row. The order of the calls gives the order on screen and, as Qt tabs in
    // creation order, the tab order too.
    auto editor = [&](const char *name, const QString &label) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(label, edit);
        return edit;
    };
    cxTextEdit1 = editor("cxTextEdit1", QStringLiteral("类别名称*："));
    cxTextEdit2 = editor("cxTextEdit2", QStringLiteral("积分系数*："));
    cxTextEdit3 = editor("cxTextEdit3", QStringLiteral("折扣系数*："));
    // Keys other than digits and "." are dropped.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    cxTextEdit2->setValidator(digits);
    cxTextEdit3->setValidator(digits);
    for (QLineEdit *edit : {cxTextEdit1, cxTextEdit2, cxTextEdit3})
        EnterMovesFocus::install(edit);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmVipCardType::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmVipCardType::setHeading(const QString &text)
{
    m_heading->setText(text);
}

// Fills the editors alone, not the stored factors; a factor of 1.5 is shown as "1.50".
void TfrmVipCardType::setValues(const QString &name, double integralTax, double discountTax)
{
    cxTextEdit1->setText(name);
    cxTextEdit2->setText(QString::number(integralTax, 'f', 2));
    cxTextEdit3->setText(QString::number(discountTax, 'f', 2));
}

QString TfrmVipCardType::typeName() const
{
    // Read straight from the editor, unlike the factors. The trimming matches the check in
    // okClick, so a name of spaces counts as empty.
    return cxTextEdit1->text().trimmed();
}

void TfrmVipCardType::okClick()
{
    const struct
    {
        QLineEdit *edit;
        QString empty;
        QString invalid;
        double *value;
    } checks[] = {
        {cxTextEdit1, QStringLiteral("会员类别名不能为空!"), {}, nullptr},
        {cxTextEdit2, QStringLiteral("积分系数不能为空!"), QStringLiteral("积分系数不是有效的数字!"), &m_integral},
        {cxTextEdit3, QStringLiteral("折扣系数不能为空!"), QStringLiteral("折扣系数不是有效的数字!"), &m_discount},
    };
    // Stops at the first failing editor, reports it and puts the focus there, with the dialog
    // still open.
    for (const auto &c : checks) {
        const QString text = c.edit->text().trimmed();
        if (text.isEmpty()) {
            MessageBox::error(this, c.empty);
            c.edit->setFocus();
            return;
        }
        // The name has no number to store and is done once it is not empty.
        if (!c.value)
            continue;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok) {
            MessageBox::error(this, c.invalid);
            c.edit->setFocus();
            return;
        }
        *c.value = number;
    }
    // Reached after the three checks pass. With "1.5" and then "1.2.3" the first factor is already
    // stored, but the dialog has not been accepted.
    accept();
}
