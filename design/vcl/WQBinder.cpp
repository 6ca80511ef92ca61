/*
 * Numbers its placeholders from 1 and keeps the values by name; binding a name again replaces its
 * value.
 */
#include "design/vcl/WQBinder.h"

QString WQBinder::bind(const QVariant &value)
{
    const QString name = QStringLiteral("zu_wq_") + QString::number(++m_next);
    m_values.insert(name, value);
    return QLatin1Char(':') + name;
}

void WQBinder::bindNamed(const QString &name, const QVariant &value)
{
    m_values.insert(name, value);
}
