#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QString>

// The binding of a condition control, with its rules: a new FindParam empties FindTable and
// FindField; a non-empty FindTable empties FindParam; FindField is taken only while FindTable is
// set. While a design loads (WQLoadScope) every value is stored as it comes.
class ZUDESIGNVCL_EXPORT WQBinding
{
public:
    QString findTable() const { return m_table; }
    QString findField() const { return m_field; }
    QString findParam() const { return m_param; }
    void setFindTable(const QString &value);
    void setFindField(const QString &value);
    void setFindParam(const QString &value);
    bool isParam() const { return !m_param.trimmed().isEmpty(); }
    // "T.field" for the statement (see WQShare::columnOf).
    QString column() const;

private:
    QString m_table;
    QString m_field;
    QString m_param;
};
