/*
 * Shows a dialog that asks for a department's name and parent. The caller adds the parents,
 * selects one and sets the name beforehand, then reads parentId() and name() after the dialog is
 * accepted. Nothing is stored here.
 */
#include "modules/admin/ufrmDepart.h"

#include "common/MessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDepart::TfrmDepart(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmDepart"));
    setWindowTitle(QStringLiteral("部门信息"));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lblHeading"));
    m_parent = new QComboBox(this);
    m_parent->setObjectName(QStringLiteral("cxComboBox1"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("cxTextEdit1"));
    // Applies to setName() as well as to typing: a longer name is cut to 50 characters.
    m_name->setMaxLength(50);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("上级部门*："), m_parent);
    form->addRow(QStringLiteral("部门名称*："), m_name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TfrmDepart::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDepart::setHeading(const QString &text)
{
    m_heading->setText(text);
}

void TfrmDepart::addParent(int departId, const QString &name)
{
    // The id is kept as item data, so selection works by id and two departments may share a name.
    m_parent->addItem(name, departId);
}

void TfrmDepart::selectParent(int departId)
{
    const int index = m_parent->findData(departId);
    // findData() gives -1 for an id that was not added, and the selection then stays as it was;
    // addParent() has to come first.
    if (index >= 0)
        m_parent->setCurrentIndex(index);
}

int TfrmDepart::parentId() const
{
    // Gives 0 when the list has no current entry.
    return m_parent->currentData().toInt();
}

void TfrmDepart::setName(const QString &name)
{
    m_name->setText(name);
}

QString TfrmDepart::name() const
{
    // Trimmed here so that okClicked() tests exactly what the caller will read; a name of blanks
    // counts as empty.
    return m_name->text().trimmed();
}

void TfrmDepart::okClicked()
{
    if (name().isEmpty()) {
        MessageBox::error(this, QStringLiteral("部门名称不能为空!"));
        // Leaves without accept(), so the dialog stays open with its input.
        return;
    }
    accept();
}
