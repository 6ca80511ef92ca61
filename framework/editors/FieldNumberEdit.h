#pragma once

#include "framework/editors/FieldLineEdit.h"

// A line editor for a number field: right-aligned, takes only digits, a sign and (for a field
// that is not whole-numbered) one decimal point; blank means null. With decimals set, the typed
// number is rounded to them when it is written.
class ZUBASE_EXPORT FieldNumberEdit : public FieldLineEdit
{
    Q_OBJECT

public:
    explicit FieldNumberEdit(QWidget *parent = nullptr);

    // -1 (the default) writes the number as typed.
    void setDecimals(int decimals) { m_decimals = decimals; }
    int decimals() const { return m_decimals; }

protected:
    QVariant valueFromText(const QString &text) const override;
    void fieldChanged() override;

private:
    int m_decimals = -1;
};
