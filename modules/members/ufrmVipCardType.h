#pragma once

#include "modules/members/zucrm_global.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// 会员类别: a member type's name and its points and discount factors. The factors take digits and
// "." only and must read as one number.
class ZUCRM_EXPORT TfrmVipCardType : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVipCardType(QWidget *parent = nullptr);

    void setHeading(const QString &text);
    void setValues(const QString &name, double integralTax, double discountTax);

    QString typeName() const;
    double integralTax() const { return m_integral; }
    double discountTax() const { return m_discount; }

    // Checks the editors; on success the values are kept and the dialog accepts.
    void okClick();

private:
    QLabel *m_heading;
    QLineEdit *cxTextEdit1;
    QLineEdit *cxTextEdit2;
    QLineEdit *cxTextEdit3;
    double m_integral = 0;
    double m_discount = 0;
};
