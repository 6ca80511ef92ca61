#include "design/designer/TFdm_SetTableName.h"

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TFdm_SetTableName::TFdm_SetTableName(const QStringList &tables, QWidget *parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("Fdm_SetTableName"));
    setWindowTitle(QStringLiteral("选择数据表"));
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->addItems(tables);
    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString TFdm_SetTableName::chosen() const
{
    return m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentItem()->text() : QString();
}

QStringList TFdm_SetTableName::tablesOf(const QString &fromText)
{
    QString text = fromText.trimmed();
    static const QRegularExpression from(QStringLiteral("^from\\s+"), QRegularExpression::CaseInsensitiveOption);
    text.remove(from);
    QStringList tables;
    for (const QString &entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = entry.simplified();
        if (!trimmed.isEmpty())
            tables << trimmed;
    }
    return tables;
}
