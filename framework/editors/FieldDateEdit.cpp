/*
 * Binds a date editor to a field that may hold a date, a timestamp or text. refresh() turns the
 * value into a date to show, and userChanged() writes the user's choice back in the form the field
 * holds. Null travels both ways as nullDate, the editor's minimum.
 */
#include "framework/editors/FieldDateEdit.h"

#include "framework/FieldFormat.h"
#include "framework/SqlDataSet.h"

namespace {

const QDate nullDate(1900, 1, 1);

QDateTime asDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    // Cutting at 19 characters drops fractions of a second; text with a date alone, such as
    // "2024-03-05", fails here and is read below as midnight.
    QDateTime stamp = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!stamp.isValid())
        stamp = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return stamp;
}

} // namespace

FieldDateEdit::FieldDateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setMinimumDate(nullDate);
    // Qt shows this text at the minimum date; it is a space because an empty text would switch the
    // feature off.
    setSpecialValueText(QStringLiteral(" "));
    setDisplayFormat(defaultFormat);
    connect(&m_link, &FieldDataLink::refresh, this, &FieldDateEdit::refresh);
    connect(this, &QDateEdit::dateChanged, this, &FieldDateEdit::userChanged);
    refresh();
}

void FieldDateEdit::setDataSource(SqlDataSet *dataSet, const QString &field)
{
    m_link.setDataSource(dataSet, field);
}

QDate FieldDateEdit::fieldDate() const
{
    return date() == nullDate ? QDate() : date();
}

void FieldDateEdit::refresh()
{
    // setDate emits dateChanged, and without the flag userChanged() would write the shown value
    // back.
    m_loading = true;
    const QString format = m_link.displayFormat();
    setDisplayFormat(FieldFormat::isDateFormat(format) ? format : defaultFormat);
    setReadOnly(!m_link.canWrite());
    const QVariant value = m_link.value();
    const QDateTime stamp = value.isNull() ? QDateTime() : asDateTime(value);
    setDate(stamp.isValid() ? stamp.date() : nullDate);
    m_loading = false;
}

void FieldDateEdit::userChanged(const QDate &date)
{
    if (m_loading)
        return;
    if (date == nullDate || !date.isValid()) {
        m_link.writeGuarded(this, QVariant());
        return;
    }
    // A timestamp keeps its time of day; a date field takes the date alone.
    const QVariant old = m_link.value();
    // Text longer than the 10 characters of "2024-03-05" counts as a timestamp, so moving
    // "2024-03-05 14:30:00" to 8 March writes 2024-03-08 14:30:00.
    const bool stamp = m_link.fieldType().id() == QMetaType::QDateTime
        || (!old.isNull() && old.toString().trimmed().size() > 10);
    if (stamp) {
        const QDateTime before = old.isNull() ? QDateTime() : asDateTime(old);
        m_link.writeGuarded(this, QDateTime(date, before.isValid() ? before.time() : QTime(0, 0)));
    } else {
        m_link.writeGuarded(this, date);
    }
}
