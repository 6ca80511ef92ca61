#pragma once

#include "framework/SqlDataSet.h"
#include "framework/zubase_global.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QWidget;


// What an editor bound to one field of a SqlDataSet needs: the current row's value and its text in
// the field's display format, whether it may be written, and a signal whenever the editor must
// show the value again (the set opened, closed, moved, or the value changed elsewhere). Values
// the editor itself writes do not come back as a refresh, so typing is never disturbed.
class ZUBASE_EXPORT FieldDataLink : public QObject
{
    Q_OBJECT

public:
    explicit FieldDataLink(QObject *parent = nullptr);
    ~FieldDataLink() override;

    void setDataSource(SqlDataSet *dataSet, const QString &field);
    SqlDataSet *dataSet() const { return m_set.data(); }
    QString field() const { return m_field; }

    // The set is open and has the field.
    bool isActive() const;
    // Null when inactive or when the set has no current row.
    QVariant value() const;
    QString displayFormat() const;
    // The value in the field's display format.
    QString displayText() const;
    QMetaType fieldType() const;
    bool isNumeric() const;
    // Active and the field is not read-only.
    bool canWrite() const;

    // Sets the field of the current row (an empty set starts a new row). Throws AppError when the
    // value does not fit the field or the link cannot write.
    void write(const QVariant &value);
    // As write(), showing a failure in an error box owned by `owner`; false when it failed.
    bool writeGuarded(QWidget *owner, const QVariant &value);

signals:
    void refresh();

private:
    void changed(int row, const QString &field);
    void notify();

    QPointer<SqlDataSet> m_set;
    QString m_field;
    QList<QMetaObject::Connection> m_connections;
    bool m_writing = false;
};
