#pragma once

#include "modules/admin/zupower_global.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

// The department tree: rows, their tree order, and the writes of the department menu.
class ZUPOWER_EXPORT DepartStore
{
public:
    struct Department
    {
        int id = 0;
        int parentId = 0;
        QString name;
    };

    explicit DepartStore(const QSqlDatabase &db);

    // Every department, ordered by parent_id, depart_id.
    QList<Department> all() const;
    // Every department in tree order: each one followed by its subtree (the framework's rule).
    QList<Department> inTreeOrder() const;
    static QList<Department> inTreeOrder(const QList<Department> &rows);
    // The ids of the departments below id, at any depth (a loop in the rows ends the walk).
    static QSet<int> descendants(const QList<Department> &rows, int id);
    // The departments that may become id's parent: not itself, nothing below it.
    static QList<Department> parentChoices(const QList<Department> &rows, int id);

    // A new department numbered from the counter; returns its id. Throws AppError.
    int add(int parentId, const QString &name) const;
    // Throws AppError, also when parentId is the department or one below it.
    void change(int id, int parentId, const QString &name) const;
    // Deletes the department with its whole subtree in one transaction; throws AppError.
    void remove(int id) const;

private:
    QSqlDatabase m_db;
};
