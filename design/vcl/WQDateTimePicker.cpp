/*
 * Combines a tick box and a date editor into one date condition. The tick decides whether the
 * control gives anything, and the sign and format decide how the column is compared. The same
 * value serves the column condition and the parameter, so both follow the format. Preparing for a
 * run resets to today, unticked.
 */
#include "design/vcl/WQDateTimePicker.h"

#include "design/vcl/WQBinder.h"
#include "design/vcl/WQControlRegistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace {
const WQControlRegistration registration(QStringLiteral("TWQDateTimePicker"),
                                         [](QWidget *parent) { return new TWQDateTimePicker(parent); });
}

TWQDateTimePicker::TWQDateTimePicker(QWidget *parent)
    : QWidget(parent)
    , m_check(new QCheckBox(this))
    , m_date(new QDateEdit(QDate::currentDate(), this))
{
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_date->setObjectName(QStringLiteral("dateEdit"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_check);
    row->addWidget(m_date, 1);
    resize(140, 24);
}

bool TWQDateTimePicker::isChecked() const
{
    return m_check->isChecked();
}

void TWQDateTimePicker::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

QDate TWQDateTimePicker::date() const
{
    return m_date->date();
}

void TWQDateTimePicker::setDate(const QDate &date)
{
    m_date->setDate(date);
}

QString TWQDateTimePicker::operatorOf(TCompareSign sign)
{
    switch (sign) {
    case LessThan: return QStringLiteral("<");
    case LessEqual: return QStringLiteral("<=");
    case Equal: return QStringLiteral("=");
    case GreaterThan: return QStringLiteral(">");
    case GreaterEqual: return QStringLiteral(">=");
    case NotEqual: return QStringLiteral("<>");
    }
    // Reached only by a value outside the enum, which then compares as equal.
    return QStringLiteral("=");
}

QVariant TWQDateTimePicker::value() const
{
    // The number is year * 10000 + month * 100 + day, so the fifth of March ends in 0305 and
    // numeric order is calendar order. The text form keeps that order too through its leading
    // zeros.
    if (m_format == FtInt)
        return date().toString(QStringLiteral("yyyyMMdd")).toInt();
    return date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TWQDateTimePicker::GetWhere(WQBinder &binder) const
{
    if (IsParam() || !isChecked())
        return {};
    const QString column = m_binding.column();
    // An integer column is compared bare; any other format wraps the column in the DATE marker, so
    // that the comparison is with the day.
    const QString left = m_format == FtInt ? column : QStringLiteral("{{DATE(%1)}}").arg(column);
    // With an integer format and GreaterEqual this gives the column, ">=" and ":zu_wq_1" on a
    // fresh binder. All three parts go into a single arg call, so a percent sign in one of them is
    // not taken for a place to fill.
    return QStringLiteral("%1 %2 %3").arg(left, operatorOf(m_sign), binder.bind(value()));
}

void TWQDateTimePicker::Clear()
{
    setDate(QDate::currentDate());
    setChecked(false);
}

QVariantList TWQDateTimePicker::GetParam() const
{
    // An unticked box gives an empty list, not the date it shows.
    if (!IsParam() || !isChecked())
        return {};
    return {value()};
}

void TWQDateTimePicker::myInit()
{
    Clear();
}
