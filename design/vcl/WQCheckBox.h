#pragma once

#include "design/vcl/WQCondition.h"
#include "design/vcl/zudesignvcl_global.h"

#include <QCheckBox>

// A tick box that finds the rows whose column, read as text, equals CheckText when ticked and
// UnCheckText when not; nothing while either text is empty.
class ZUDESIGNVCL_EXPORT TWQCheckBox : public QCheckBox, public WQCondition
{
    Q_OBJECT
    WQ_CONDITION_PROPERTIES

    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString CheckText READ CheckText WRITE setCheckText)
    Q_PROPERTY(QString UnCheckText READ UnCheckText WRITE setUnCheckText)
public:
    explicit TWQCheckBox(QWidget *parent = nullptr);

    QString GetWhere(WQBinder &binder) const override;
    void Clear() override;
    QVariantList GetParam() const override;
    void myInit() override;

    QString CheckText() const { return m_checkText; }
    void setCheckText(const QString &value) { m_checkText = value; }
    QString UnCheckText() const { return m_unCheckText; }
    void setUnCheckText(const QString &value) { m_unCheckText = value; }

private:
    QString value() const;
    QString m_checkText;
    QString m_unCheckText;
};
