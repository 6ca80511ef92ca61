#include "design/designer/TFdm_SetFieldName.h"

#include "design/vcl/WQSqlText.h"

#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVBoxLayout>

TFdm_SetFieldName::TFdm_SetFieldName(const QStringList &fields, QWidget *parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("Fdm_SetFieldName"));
    setWindowTitle(QStringLiteral("选字段"));
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->addItems(fields);
    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString TFdm_SetFieldName::chosen() const
{
    return m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentItem()->text() : QString();
}

QStringList TFdm_SetFieldName::fieldsOf(const QSqlDatabase &db, const QString &findTable)
{
    const QString table = findTable.simplified().section(QLatin1Char(' '), 0, 0);
    if (!WQSqlText::isIdentifier(table))
        return {};
    const QSqlRecord record = db.record(table);
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    return fields;
}
