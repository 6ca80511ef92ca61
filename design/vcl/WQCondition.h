#pragma once

#include "design/vcl/IWQInterface.h"
#include "design/vcl/WQBinding.h"
#include "design/vcl/zudesignvcl_global.h"

// What every condition control shares: its binding to a column or a parameter, offered as the
// stored properties FindTable, FindField and FindParam (WQ_CONDITION_PROPERTIES declares them in
// the control's own class).
class ZUDESIGNVCL_EXPORT WQCondition : public IWQInterface
{
public:
    QString FindTable() const { return m_binding.findTable(); }
    QString FindField() const { return m_binding.findField(); }
    QString FindParam() const { return m_binding.findParam(); }
    void setFindTable(const QString &value) { m_binding.setFindTable(value); }
    void setFindField(const QString &value) { m_binding.setFindField(value); }
    void setFindParam(const QString &value) { m_binding.setFindParam(value); }

    bool IsParam() const override { return m_binding.isParam(); }
    QString paramName() const override { return m_binding.findParam().trimmed(); }

protected:
    WQBinding m_binding;
};

#define WQ_CONDITION_PROPERTIES                                                                    \
    Q_INTERFACES(IWQInterface)                                                                     \
    Q_PROPERTY(QString FindTable READ FindTable WRITE setFindTable)                               \
    Q_PROPERTY(QString FindField READ FindField WRITE setFindField)                               \
    Q_PROPERTY(QString FindParam READ FindParam WRITE setFindParam)
