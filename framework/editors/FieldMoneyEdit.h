#pragma once

#include "framework/editors/FieldNumberEdit.h"

// A number editor for an amount of money: rounded to two decimals when written, shown as
// "#,##0.00" unless the field has a display format of its own.
class ZUBASE_EXPORT FieldMoneyEdit : public FieldNumberEdit
{
    Q_OBJECT

public:
    explicit FieldMoneyEdit(QWidget *parent = nullptr);

    static inline const QString defaultFormat = QStringLiteral("#,##0.00");

protected:
    QString displayTextOf() const override;
};
