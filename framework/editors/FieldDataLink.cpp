/*
 * Connects an editor to one field of a data set. Signals from the set pass through changed() or
 * straight to notify(), which emits refresh unless the link itself is writing. Reads go through
 * isActive(), so a missing or closed set gives a null value, and writes go through canWrite().
 */
#include "framework/editors/FieldDataLink.h"

#include "common/AppError.h"
#include "framework/GuardedCall.h"
#include "framework/SqlDataSet.h"

FieldDataLink::FieldDataLink(QObject *parent)
    : QObject(parent)
{
}

FieldDataLink::~FieldDataLink() = default;

void FieldDataLink::setDataSource(SqlDataSet *dataSet, const QString &field)
{
    // The old set's connections are dropped first, or its signals would still refresh an editor
    // now bound to another set.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_set = dataSet;
    m_field = field;
    if (dataSet) {
        m_connections << connect(dataSet, &SqlDataSet::reset, this, &FieldDataLink::notify)
                      << connect(dataSet, &SqlDataSet::currentChanged, this, &FieldDataLink::notify)
                      << connect(dataSet, &SqlDataSet::valueChanged, this, &FieldDataLink::changed)
                      << connect(dataSet, &QObject::destroyed, this, &FieldDataLink::notify);
    }
    notify();
}

bool FieldDataLink::isActive() const
{
    return m_set && m_set->isOpen() && m_set->hasField(m_field);
}

QVariant FieldDataLink::value() const
{
    return isActive() ? m_set->value(m_field) : QVariant();
}

QString FieldDataLink::displayFormat() const
{
    return m_set ? m_set->displayFormat(m_field) : QString();
}

QString FieldDataLink::displayText() const
{
    return SqlDataSet::formatValue(value(), displayFormat());
}

QMetaType FieldDataLink::fieldType() const
{
    return isActive() ? m_set->fieldType(m_set->fieldIndex(m_field)) : QMetaType();
}

bool FieldDataLink::isNumeric() const
{
    return isActive() && m_set->isNumericField(m_set->fieldIndex(m_field));
}

bool FieldDataLink::canWrite() const
{
    return isActive() && !m_set->isFieldReadOnly(m_field);
}

void FieldDataLink::write(const QVariant &value)
{
    if (!canWrite())
        throw AppError(QStringLiteral("字段 %1 不能修改").arg(m_field));
    m_writing = true;
    try {
        m_set->setValue(m_field, value);
    } catch (...) {
        // The flag is cleared on failure too; left set, it would silence every later refresh.
        m_writing = false;
        throw;
    }
    m_writing = false;
}

bool FieldDataLink::writeGuarded(QWidget *owner, const QVariant &value)
{
    return guardedCall(owner, [&] { write(value); });
}

void FieldDataLink::changed(int row, const QString &field)
{
    // A negative row passes for whichever row is current: with row 2 current, a change in row 5 is
    // skipped and one in row -1 goes on.
    if (!m_set || (row >= 0 && row != m_set->currentRow()))
        return;
    if (!field.isEmpty() && field.compare(m_field, Qt::CaseInsensitive) != 0)
        return;
    notify();
}

void FieldDataLink::notify()
{
    if (!m_writing)
        emit refresh();
}
