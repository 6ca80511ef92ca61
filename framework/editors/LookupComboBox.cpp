/*
 * Fills a combo box from a LookupList and translates between the row shown and the key behind it.
 * The key in m_key leads: fill() rebuilds the items and then selects it again, so it survives a
 * refill even while the list lacks it. A user's choice passes through userChose(), which writes it
 * to the bound field and announces it.
 */
#include "framework/editors/LookupComboBox.h"

#include "framework/SqlDataSet.h"
#include "framework/editors/LookupList.h"

#include <QAbstractItemView>
#include <QScopedValueRollback>

LookupComboBox::LookupComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(&m_link, &FieldDataLink::refresh, this, &LookupComboBox::refresh);
    connect(this, &QComboBox::activated, this, &LookupComboBox::userChose);
}

void LookupComboBox::setListSource(SqlDataSet *source, const QString &keyField, const QString &listField)
{
    delete m_ownList;
    m_ownList = new LookupList(source, keyField, listField, this);
    setLookupList(m_ownList);
}

void LookupComboBox::setLookupList(LookupList *list)
{
    disconnect(m_listConnection);
    m_list = list;
    if (list)
        m_listConnection = connect(list, &LookupList::changed, this, &LookupComboBox::fill);
    fill();
}

void LookupComboBox::setDataSource(SqlDataSet *dataSet, const QString &field)
{
    m_link.setDataSource(dataSet, field);
}

void LookupComboBox::fill()
{
    m_loading = true;
    clear();
    if (m_list) {
        const int rows = m_list->count();
        for (int i = 0; i < rows; ++i)
            addItem(m_list->nameAt(i), m_list->keyAt(i));
    }
    m_loading = false;
    setCurrentKey(m_key);
}

QVariant LookupComboBox::currentKey() const
{
    return m_key;
}

void LookupComboBox::setCurrentKey(const QVariant &key)
{
    m_key = key;
    m_loading = true;
    setCurrentIndex(m_list ? m_list->indexOfKey(key) : -1);
    m_loading = false;
}

void LookupComboBox::refresh()
{
    setEnabled(m_link.canWrite());
    setCurrentKey(m_link.value());
}

void LookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // The base class emits activated() while it handles the key, so the flag is already up when
    // userChose() runs.
    const QScopedValueRollback stepping(m_stepping, !view()->isVisible());
    QComboBox::keyPressEvent(event);
}

void LookupComboBox::wheelEvent(QWheelEvent *event)
{
    const QScopedValueRollback stepping(m_stepping, !view()->isVisible());
    QComboBox::wheelEvent(event);
}

void LookupComboBox::userChose(int index)
{
    if (m_loading || !m_list || index < 0)
        return;
    // Copied because m_stepping falls back when the event ends, while lastChoiceStepped() may be
    // asked later.
    m_stepped = m_stepping;
    const QVariant key = m_list->keyAt(index);
    m_key = key;
    // Without a dataset the choice counts at once; when writeGuarded() returns false, the field's
    // own key is shown again and nothing is emitted.
    if (!m_link.dataSet() || m_link.writeGuarded(this, key))
        emit keyChosen(key);
    else
        refresh();
}
