#pragma once

#include "framework/master/MasterDescription.h"
#include "framework/zubase_global.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

class SqlDataSet;

// The writes of a master-data list: its update statements, the save of the dialog's row, the
// in-use test and the delete, each save and each delete one transaction on the list's connection.
// A failure rolls back, leaves the row in the list's cache as the user made it and throws AppError.
class ZUBASE_EXPORT MasterStore
{
public:
    MasterStore(const MasterDescription &description, SqlDataSet *list);

    // The statements the description allows: the insert columns (and further inserts), an update
    // of the update columns keyed on the key as it was read, a delete by that key.
    static QStringList insertStatements(const MasterDescription &description);
    static QString updateStatement(const MasterDescription &description);
    static QString deleteStatement(const MasterDescription &description);
    void prepare();

    // Writes the current row: a new one takes its key from the code rule first (or must have a
    // typed key no row has). `alsoInTransaction` runs after the row's statements, inside the same
    // transaction (a linked tab's rows).
    void save(bool inserting, const std::function<void()> &alsoInTransaction = {});

    // Writes every change made in the grid itself, in one transaction; `alsoInTransaction` runs
    // after them inside it (a list-wide write of a button, which would otherwise reload the list
    // over the edits).
    void saveChanges(const std::function<void()> &alsoInTransaction = {});

    // The in-use message when the current row may not be deleted, else empty.
    QString refusal() const;
    // Deletes the current row and what goes with it in one transaction; on failure the row stays.
    void remove();

    QSqlDatabase database() const;

private:
    const MasterDescription &m_description;
    SqlDataSet *m_list;
};
