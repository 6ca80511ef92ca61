/*
 * Lays out the grant tree with its save and close buttons, and turns the outcome of a save into a
 * message. The derived class fills the tree and implements writeTree; it also has to set m_forRole
 * and m_subject before the user can save. A click on save passes those two through saveTree to
 * writeTree.
 */
#include "modules/admin/GrantTreeDialog.h"

#include "common/AppError.h"
#include "common/MessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

GrantTreeDialog::GrantTreeDialog(const QString &caption, QWidget *parent)
    : TfrmBase(parent)
{
    setWindowTitle(caption);
    resize(460, 560);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeVMenu"));
    m_tree->setHeaderHidden(true);

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("btSave"));
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("btClose"));
    connect(save, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);
}

// Turns an AppError into false and drops its text; any other exception passes through to the
// caller.
bool GrantTreeDialog::saveTree(bool forRole, const QVariant &subject)
{
    try {
        writeTree(forRole, subject);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

// The dialog stays open either way, so the user can go on editing or try again.
void GrantTreeDialog::saveClicked()
{
    if (saveTree(m_forRole, m_subject))
        MessageBox::information(this, QStringLiteral("保存成功！"));
    else
        MessageBox::error(this, QStringLiteral("保存失败！"));
}
