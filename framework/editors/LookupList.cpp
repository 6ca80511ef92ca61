/*
 * Caches a dataset's key and name columns as two parallel lists, plus a hash from key text to row.
 * A change in the source only clears m_built and emits changed(); the next read that needs the
 * rows makes build() read them all again.
 */
#include "framework/editors/LookupList.h"

#include "framework/SqlDataSet.h"

LookupList::LookupList(SqlDataSet *source, const QString &keyField, const QString &listField,
                       QObject *parent)
    : QObject(parent), m_source(source), m_keyField(keyField), m_listField(listField)
{
    if (source) {
        connect(source, &SqlDataSet::reset, this, &LookupList::invalidate);
        connect(source, &SqlDataSet::rowInserted, this, &LookupList::invalidate);
        connect(source, &SqlDataSet::rowRemoved, this, &LookupList::invalidate);
        connect(source, &SqlDataSet::valueChanged, this, &LookupList::invalidate);
        // QPointers are cleared before destroyed() is sent, so a rebuild from here on finds no
        // source and leaves the list empty.
        connect(source, &QObject::destroyed, this, &LookupList::invalidate);
    }
}

void LookupList::invalidate()
{
    m_built = false;
    emit changed();
}

void LookupList::build() const
{
    if (m_built)
        return;
    // Set before the source is checked, so a closed source counts as built and empty until one of
    // its signals invalidates the cache.
    m_built = true;
    m_keys.clear();
    m_names.clear();
    m_index.clear();
    if (!m_source || !m_source->isOpen() || !m_source->hasField(m_keyField)
        || !m_source->hasField(m_listField))
        return;
    const int key = m_source->fieldIndex(m_keyField);
    const int name = m_source->fieldIndex(m_listField);
    const int rows = m_source->recordCount();
    for (int row = 0; row < rows; ++row) {
        const QVariant k = m_source->valueAt(row, key);
        m_keys.append(k);
        m_names.append(m_source->valueAt(row, name).toString());
        // Keys 7, 8, 7 in rows 0 to 2 give three entries, but 7 is indexed as row 2 alone.
        m_index.insert(SqlDataSet::keyText(k), row); // the last row of a key wins, as it would
    }
}

int LookupList::count() const
{
    build();
    return static_cast<int>(m_keys.size());
}

QVariant LookupList::keyAt(int index) const
{
    build();
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : QVariant();
}

QString LookupList::nameAt(int index) const
{
    build();
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}

int LookupList::indexOfKey(const QVariant &key) const
{
    if (key.isNull() || !key.isValid())
        return -1;
    build();
    return m_index.value(SqlDataSet::keyText(key), -1);
}

QString LookupList::nameOf(const QVariant &key) const
{
    return nameAt(indexOfKey(key));
}
