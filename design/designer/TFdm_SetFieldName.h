#pragma once

#include "design/designer/NameChoiceDialog.h"

class QSqlDatabase;

// "选字段": one column of a table.
class ZUDESIGN_EXPORT TFdm_SetFieldName : public NameChoiceDialog
{
    Q_OBJECT
public:
    explicit TFdm_SetFieldName(const QStringList &fields, QWidget *parent = nullptr);
    // The columns of the table of a FROM entry ("table alias"); empty for an unknown table.
    static QStringList fieldsOf(const QSqlDatabase &db, const QString &findTable);
};
