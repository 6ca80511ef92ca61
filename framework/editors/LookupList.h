#pragma once

#include "framework/SqlDataSet.h"
#include "framework/zubase_global.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>



// Keys shown as names: the visible rows of a source dataset, each giving a key (keyField) and
// the name it is shown by (listField). Read again whenever the source changes. Keys match as
// SqlDataSet::keyText does (5, 5.0 and "5" are one key).
class ZUBASE_EXPORT LookupList : public QObject
{
    Q_OBJECT

public:
    LookupList(SqlDataSet *source, const QString &keyField, const QString &listField,
               QObject *parent = nullptr);

    SqlDataSet *source() const { return m_source.data(); }
    QString keyField() const { return m_keyField; }
    QString listField() const { return m_listField; }

    int count() const;
    QVariant keyAt(int index) const;
    QString nameAt(int index) const;
    // -1 when no row has the key (also for null).
    int indexOfKey(const QVariant &key) const;
    // The key's name; empty for null or an unknown key.
    QString nameOf(const QVariant &key) const;

signals:
    void changed();

private:
    void invalidate();
    void build() const;

    QPointer<SqlDataSet> m_source;
    QString m_keyField;
    QString m_listField;
    mutable bool m_built = false;
    mutable QList<QVariant> m_keys;
    mutable QStringList m_names;
    mutable QHash<QString, int> m_index;
};
