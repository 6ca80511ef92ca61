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
    // insertOnly: columns a new row is written with that an update leaves alone (a mark another
    // program sets meanwhile).
    static void setTableUpdates(SqlDataSet &set, const QString &table, const QStringList &columns,
                                const QStringList &keyColumns, const QStringList &insertOnly = {});
    static void addStateName(SqlDataSet &master, const DocumentKind &kind);
    // The same with names of the kind's own (a kind whose states read otherwise than the common ones).
    static void addStateName(SqlDataSet &master, const QString &stateColumn, QString (*name)(int state));
};
