#pragma once

#include "design/designer/zudesign_global.h"

#include <QDialog>

class QListWidget;
class QSqlDatabase;

// "选字段": one column of a table.
class ZUDESIGN_EXPORT TFdm_SetFieldName : public QDialog
{
    Q_OBJECT
public:
    explicit TFdm_SetFieldName(const QStringList &fields, QWidget *parent = nullptr);
    QString chosen() const;
    // The columns of the table of a FROM entry ("table alias"); empty for an unknown table.
    static QStringList fieldsOf(const QSqlDatabase &db, const QString &findTable);

private:
    QListWidget *m_list = nullptr;
};
