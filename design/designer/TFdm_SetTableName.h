#pragma once

#include "design/designer/zudesign_global.h"

#include <QDialog>

class QListWidget;

// "选择数据表": one of the tables (with their aliases) of the statement's FROM clause.
class ZUDESIGN_EXPORT TFdm_SetTableName : public QDialog
{
    Q_OBJECT
public:
    explicit TFdm_SetTableName(const QStringList &tables, QWidget *parent = nullptr);
    // The chosen entry; empty when none is selected.
    QString chosen() const;
    // The comma-separated entries after the keyword from.
    static QStringList tablesOf(const QString &fromText);

private:
    QListWidget *m_list = nullptr;
};
