#pragma once

#include "design/designer/NameChoiceDialog.h"

// "选择数据表": one of the tables (with their aliases) of the statement's FROM clause.
class ZUDESIGN_EXPORT TFdm_SetTableName : public NameChoiceDialog
{
    Q_OBJECT
public:
    explicit TFdm_SetTableName(const QStringList &tables, QWidget *parent = nullptr);
    // The comma-separated entries after the keyword from.
    static QStringList tablesOf(const QString &fromText);
};
