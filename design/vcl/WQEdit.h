#pragma once

#include "design/vcl/IWQInterface.h"
#include "design/vcl/WQBinding.h"

#include "design/vcl/zudesignvcl_global.h"

#include <QLineEdit>

// An edit box whose trimmed text, when not empty, finds the rows whose column, read as text,
// equals it; bound to a parameter it gives its text, also when empty.
class ZUDESIGNVCL_EXPORT TWQEdit : public QLineEdit, public IWQInterface
{
    Q_OBJECT
    Q_INTERFACES(IWQInterface)
    Q_PROPERTY(QString FindTable READ FindTable WRITE setFindTable)
    Q_PROPERTY(QString FindField READ FindField WRITE setFindField)
    Q_PROPERTY(QString FindParam READ FindParam WRITE setFindParam)
public:
    explicit TWQEdit(QWidget *parent = nullptr);

    QString FindTable() const { return m_binding.findTable(); }
    QString FindField() const { return m_binding.findField(); }
    QString FindParam() const { return m_binding.findParam(); }
    void setFindTable(const QString &value) { m_binding.setFindTable(value); }
    void setFindField(const QString &value) { m_binding.setFindField(value); }
    void setFindParam(const QString &value) { m_binding.setFindParam(value); }

    QString GetWhere(WQBinder &binder) const override;
    void Clear() override;
    bool IsParam() const override { return m_binding.isParam(); }
    QVariantList GetParam() const override;
    QString paramName() const override { return m_binding.findParam().trimmed(); }
    void myInit() override;

private:
    WQBinding m_binding;

};
