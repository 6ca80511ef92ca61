/*
 * Keeps a control bound to either a column or a parameter by clearing the other side on each
 * change, except during a load, when properties may arrive in an order that would erase earlier
 * ones.
 */
#include "design/vcl/WQBinding.h"

#include "design/vcl/WQLoadScope.h"
#include "design/vcl/WQShare.h"

void WQBinding::setFindTable(const QString &value)
{
    m_table = value;
    if (!WQLoadScope::active() && !value.isEmpty())
        m_param.clear();
}

void WQBinding::setFindField(const QString &value)
{
    if (WQLoadScope::active() || !m_table.isEmpty())
        m_field = value;
}

void WQBinding::setFindParam(const QString &value)
{
    if (!WQLoadScope::active() && value != m_param) {
        m_table.clear();
        m_field.clear();
    }
    m_param = value;
}

QString WQBinding::column() const
{
    return WQShare::columnOf(m_table, m_field);
}
