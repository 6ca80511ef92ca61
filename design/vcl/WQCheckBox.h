#pragma once

#include "design/vcl/IWQInterface.h"
#include "design/vcl/WQBinding.h"

#include "design/vcl/zudesignvcl_global.h"

#include <QCheckBox>

// A tick box that finds the rows whose column, read as text, equals CheckText when ticked and
// UnCheckText when not; nothing while either text is empty.
class ZUDESIGNVCL_EXPORT TWQCheckBox : public QCheckBox, public IWQInterface
{
    Q_OBJECT
    Q_INTERFACES(IWQInterface)
    Q_PROPERTY(QString FindTable READ FindTable WRITE setFindTable)
    Q_PROPERTY(QString FindField READ FindField WRITE setFindField)
    Q_PROPERTY(QString FindParam READ FindParam WRITE setFindParam)

    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString CheckText READ CheckText WRITE setCheckText)
    Q_PROPERTY(QString UnCheckText READ UnCheckText WRITE setUnCheckText)
public:
    explicit TWQCheckBox(QWidget *parent = nullptr);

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

    QString CheckText() const { return m_checkText; }
    void setCheckText(const QString &value) { m_checkText = value; }
    QString UnCheckText() const { return m_unCheckText; }
    void setUnCheckText(const QString &value) { m_unCheckText = value; }

private:
    WQBinding m_binding;

    QString value() const;
    QString m_checkText;
    QString m_unCheckText;
};
