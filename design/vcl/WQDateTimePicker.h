#pragma once

#include "design/vcl/WQCondition.h"
#include "design/vcl/zudesignvcl_global.h"

#include <QDate>
#include <QWidget>

// A date with a tick box: ticked, it compares the column's day with its date by CompareSign; the
// column holds a date (FtData) or the day as the eight digits yyyymmdd (FtInt).
class ZUDESIGNVCL_EXPORT TWQDateTimePicker : public QWidget, public WQCondition
{
    Q_OBJECT
    WQ_CONDITION_PROPERTIES

    Q_PROPERTY(TCompareSign CompareSign READ CompareSign WRITE setCompareSign)
    Q_PROPERTY(TFormatType FormatType READ FormatType WRITE setFormatType)
public:
    explicit TWQDateTimePicker(QWidget *parent = nullptr);

    QString GetWhere(WQBinder &binder) const override;
    void Clear() override;
    QVariantList GetParam() const override;
    void myInit() override;

    enum TCompareSign { LessThan, LessEqual, Equal, GreaterThan, GreaterEqual, NotEqual };
    Q_ENUM(TCompareSign)
    enum TFormatType { FtData, FtInt };
    Q_ENUM(TFormatType)
    TCompareSign CompareSign() const { return m_sign; }
    void setCompareSign(TCompareSign sign) { m_sign = sign; }
    TFormatType FormatType() const { return m_format; }
    void setFormatType(TFormatType format) { m_format = format; }
    bool isChecked() const;
    void setChecked(bool checked);
    QDate date() const;
    void setDate(const QDate &date);
    static QString operatorOf(TCompareSign sign);

private:
    QVariant value() const;
    class QCheckBox *m_check = nullptr;
    class QDateEdit *m_date = nullptr;
    TCompareSign m_sign = Equal;
    TFormatType m_format = FtData;
};
