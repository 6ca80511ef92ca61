#pragma once

#include "framework/zubase_global.h"

#include <QString>
#include <QStringList>

class DocumentKind;
class SqlDataSet;

// The update statements of a document's master or detail set, written once from its table, the
// columns it writes and the columns that address a row (":OLD_" values), and the calculated
// state name of a master.
class ZUBASE_EXPORT DocumentStatements
{
public:
    static void setTableUpdates(SqlDataSet &set, const QString &table, const QStringList &columns,
                                const QStringList &keyColumns);
    static void addStateName(SqlDataSet &master, const DocumentKind &kind);
};
