#pragma once

#include "design/vcl/WQCondition.h"
#include "design/vcl/zudesignvcl_global.h"

#include <QLineEdit>

// An edit box whose trimmed text, when not empty, finds the rows whose column, read as text,
// equals it; bound to a parameter it gives its text, also when empty.
class ZUDESIGNVCL_EXPORT TWQEdit : public QLineEdit, public WQCondition
{
    Q_OBJECT
    WQ_CONDITION_PROPERTIES
public:
    explicit TWQEdit(QWidget *parent = nullptr);

    QString GetWhere(WQBinder &binder) const override;
    void Clear() override;
    QVariantList GetParam() const override;
    void myInit() override;
};
