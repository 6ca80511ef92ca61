/*
 * Edits one report name in a line edit, which name() hands back once the dialog is accepted.
 */
#include "design/designer/TFdm_SetFindCaption.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFdm_SetFindCaption::TFdm_SetFindCaption(const QString &name, QWidget *parent)
    : QDialog(parent)
    , m_edit(new QLineEdit(name, this))
{
    setObjectName(QStringLiteral("Fdm_SetFindCaption"));
    setWindowTitle(QStringLiteral("报表标题编辑"));
    m_edit->setObjectName(QStringLiteral("DBEdit1"));
    // Also shortens a longer name already passed in, since QLineEdit cuts its text to the limit.
    m_edit->setMaxLength(100);
    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(320, 100);
}

QString TFdm_SetFindCaption::name() const
{
    // Input of blanks alone comes back as an empty string.
    return m_edit->text().trimmed();
}
