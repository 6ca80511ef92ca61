/*
 * Reads and writes the department rows and works out the tree from their parent ids. The static
 * functions work purely on a list of rows, so a caller can load once with all() and derive the
 * order, the descendants and the parent choices from the same data. The writes each open a
 * transaction first, and an exception before the commit leaves the work uncommitted. Both change
 * and remove rely on descendants to know what lies below a department.
 */
#include "modules/admin/DepartStore.h"

#include "common/AppError.h"
#include "db/Counter.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/ufrmBase.h"

#include <QHash>

namespace {
const QString allSql = QStringLiteral(
    "select parent_id, depart_id, depart_name from zu_department order by parent_id, depart_id");
const QString insertSql = QStringLiteral(
    "insert into zu_department (depart_id, parent_id, depart_name) values (:depart_id, :parent_id, :name)");
const QString updateSql = QStringLiteral(
    "update zu_department set parent_id = :parent_id, depart_name = :name where depart_id = :depart_id");
const QString deleteSql = QStringLiteral("delete from zu_department where depart_id = :depart_id");
} // namespace

DepartStore::DepartStore(const QSqlDatabase &db)
    : m_db(db)
{}

QList<DepartStore::Department> DepartStore::all() const
{
    QSqlQuery query = Sql::exec(m_db, allSql);
    QList<Department> rows;
    while (query.next())
        rows.append(
            {Sql::value(query, 1).toInt(), Sql::value(query, 0).toInt(), Sql::value(query, 2).toString()});
    return rows;
}

QList<DepartStore::Department> DepartStore::inTreeOrder() const
{
    return inTreeOrder(all());
}

// The framework's sort works on its own records, so each carries its row's index as text in
// group_name. After the sort, that index fetches the full row: "2" in first place puts rows.at(2)
// first.
QList<DepartStore::Department> DepartStore::inTreeOrder(const QList<Department> &rows)
{
    TTreeInfos infos;
    for (qsizetype i = 0; i < rows.size(); ++i)
        infos.append({rows.at(i).parentId, rows.at(i).id, QString::number(i)});
    TfrmBase::myTreeInfo(infos);
    QList<Department> ordered;
    for (const TTreeInfo &info : std::as_const(infos))
        ordered.append(rows.at(info.group_name.toInt()));
    return ordered;
}

// Walks down from id with a work list instead of recursion. With 2 and 4 under 1, and 3 under 2,
// asking for 1 takes 4, then 2, then 3, and gives {2, 3, 4}. id itself is never in the result.
QSet<int> DepartStore::descendants(const QList<Department> &rows, int id)
{
    QHash<int, QList<int>> childrenOf;
    for (const Department &row : rows)
        childrenOf[row.parentId].append(row.id);
    QSet<int> found;
    QList<int> pending = childrenOf.value(id);
    while (!pending.isEmpty()) {
        const int next = pending.takeLast();
        // Ends loops: if 2 and 3 are each other's parent, asking for 2 finds 3, meets 2 again and
        // stops with {3}.
        if (next == id || found.contains(next))
            continue;
        found.insert(next);
        pending.append(childrenOf.value(next));
    }
    return found;
}

// Keeps the order of rows, so a list already in tree order stays so.
QList<DepartStore::Department> DepartStore::parentChoices(const QList<Department> &rows, int id)
{
    const QSet<int> below = descendants(rows, id);
    QList<Department> choices;
    for (const Department &row : rows) {
        if (row.id != id && !below.contains(row.id))
            choices.append(row);
    }
    return choices;
}

int DepartStore::add(int parentId, const QString &name) const
{
    DbTransaction transaction(m_db);
    // The number is drawn after the transaction is opened, and the insert uses it before the
    // commit.
    const int id = Counter::next(m_db, QStringLiteral("zu_department"));
    Sql::exec(m_db, insertSql,
              {{QStringLiteral("depart_id"), id},
               {QStringLiteral("parent_id"), parentId},
               {QStringLiteral("name"), name}});
    transaction.commit();
    return id;
}

void DepartStore::change(int id, int parentId, const QString &name) const
{
    DbTransaction transaction(m_db);
    // The rows are read afresh here, so the check doesn't depend on the list the caller last
    // showed. Moving a department under its own descendant would cut that branch off from the rest
    // of the tree.
    if (parentId == id || descendants(all(), id).contains(parentId))
        throw AppError(QStringLiteral("上级部门不能是本部门或其下级部门！"));
    Sql::exec(m_db, updateSql,
              {{QStringLiteral("depart_id"), id},
               {QStringLiteral("parent_id"), parentId},
               {QStringLiteral("name"), name}});
    transaction.commit();
}

void DepartStore::remove(int id) const
{
    DbTransaction transaction(m_db);
    QSet<int> ids = descendants(all(), id);
    // descendants leaves out the starting department, so it is added by hand. The set has no
    // order: a child may be deleted before or after its parent.
    ids.insert(id);
    SqlStatement remove(m_db, deleteSql);
    for (int each : std::as_const(ids))
        remove.exec({{QStringLiteral("depart_id"), each}});
    transaction.commit();
}
