/*
 * Builds a small fixed-size dialog with one name field and lets it be accepted only through a
 * check for blank input. The caller sets the starting name, runs the dialog, and reads the name
 * back after acceptance while the dialog still exists.
 */
#include "framework/find/ufrmFindBaseEdit.h"

#include "common/MessageBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFindBaseEdit::TfrmFindBaseEdit(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmFindBaseEdit"));
    setWindowTitle(QStringLiteral("查询方案编辑"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    auto *heading = new QFrame(this);
    heading->setObjectName(QStringLiteral("Panel1"));
    heading->setFrameShape(QFrame::StyledPanel);
    heading->setAutoFillBackground(true);
    heading->setBackgroundRole(QPalette::Base);
    auto *headingLayout = new QVBoxLayout(heading);
    auto *title = new QLabel(QStringLiteral("查询方案"), heading);
    QFont bold = title->font();
    bold.setBold(true);
    // Scales the label's own font, so the heading follows the application font: 9 points become
    // 10.8.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    headingLayout->addWidget(title);
    headingLayout->addWidget(new QLabel(QStringLiteral("查询方案编辑"), heading));

    auto *label = new QLabel(QStringLiteral("方案名称："), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("cxTextEdit"));
    label->setBuddy(m_name);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(label);
    nameRow->addWidget(m_name, 1);

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cxButton1"));
    // Enter in the name field confirms, unlike in the search dialog, where the buttons are kept
    // from reacting to it.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cxButton2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addLayout(nameRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Goes through the check and not straight to accept(), which would let a blank name out.
    connect(ok, &QPushButton::clicked, this, [this] { guard([this] { cxButton1Click(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(340, 170);
}

QString TfrmFindBaseEdit::schemeName() const
{
    return m_name->text();
}

void TfrmFindBaseEdit::setSchemeName(const QString &name)
{
    m_name->setText(name);
}

void TfrmFindBaseEdit::cxButton1Click()
{
    // Trimming serves the test only: three spaces are refused, while " a " is accepted and
    // returned with its spaces.
    if (m_name->text().trimmed().isEmpty()) {
        MessageBox::error(this, QStringLiteral("查询方案名不能为空!"));
        m_name->setFocus();
        // The dialog stays open with the cursor back in the field, so the user can correct the
        // name.
        return;
    }
    accept();
}
