#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Collects the values of the condition terms while a statement is composed: each value gets a
// placeholder of its own, so that no typed text ever becomes part of the statement.
class ZUDESIGNVCL_EXPORT WQBinder
{
public:
    // The placeholder (":zu_wq_1", ...) under which the value is bound.
    QString bind(const QVariant &value);
    // Binds a value under a name the statement chose (without the colon).
    void bindNamed(const QString &name, const QVariant &value);
    const QVariantMap &values() const { return m_values; }

private:
    QVariantMap m_values;
    int m_next = 0;
};
