#pragma once

#include "modules/admin/zupower_global.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QLineEdit;
class SqlDataSet;

// Line editors and check boxes of a window that show the current row of one dataset and write
// what the user types into it.
class ZUPOWER_EXPORT FieldEdits : public QObject
{
    Q_OBJECT

public:
    explicit FieldEdits(SqlDataSet *dataSet, QObject *parent = nullptr);

    void bind(QLineEdit *editor, const QString &field);
    void bind(QAbstractButton *checkBox, const QString &field);
    // Shows the current row again.
    void refresh();

private:
    struct Binding
    {
        QPointer<QObject> editor;
        QString field;
    };
    void write(const QString &field, const QVariant &value);

    SqlDataSet *m_set;
    QList<Binding> m_bindings;
    bool m_showing = false;
};
