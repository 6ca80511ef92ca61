/*
 * Shows the given names in a list and, once accepted, hands back the selected one.
 */
#include "design/designer/NameChoiceDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

NameChoiceDialog::NameChoiceDialog(const QString &objectName, const QString &title, const QStringList &names,
                                   QWidget *parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setObjectName(objectName);
    setWindowTitle(title);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->addItems(names);
    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(ok);
    // Accepts even with nothing selected, so the caller has to check chosen for an empty string.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString NameChoiceDialog::chosen() const
{
    // Both tests are needed: a list can have a current item, for instance after gaining focus,
    // that is not selected.
    return m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentItem()->text() : QString();
}
