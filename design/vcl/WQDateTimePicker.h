#pragma once

#include "design/vcl/IWQInterface.h"
#include "design/vcl/WQBinding.h"

#include "design/vcl/zudesignvcl_global.h"

#include <QDate>
#include <QWidget>

// A date with a tick box: ticked, it compares the column's day with its date by CompareSign; the
// column holds a date (FtData) or the day as the eight digits yyyymmdd (FtInt).
class ZUDESIGNVCL_EXPORT TWQDateTimePicker : public QWidget, public IWQInterface
{
    Q_OBJECT
    Q_INTERFACES(IWQInterface)
    Q_PROPERTY(QString FindTable READ FindTable WRITE setFindTable)
    Q_PROPERTY(QString FindField READ FindField WRITE setFindField)
    Q_PROPERTY(QString FindParam READ FindParam WRITE setFindParam)

    Q_PROPERTY(TCompareSign CompareSign READ CompareSign WRITE setCompareSign)
    Q_PROPERTY(TFormatType FormatType READ FormatType WRITE setFormatType)
public:
    explicit TWQDateTimePicker(QWidget *parent = nullptr);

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
    WQBinding m_binding;

    QVariant value() const;
    class QCheckBox *m_check = nullptr;
    class QDateEdit *m_date = nullptr;
    TCompareSign m_sign = Equal;
    TFormatType m_format = FtData;
};
