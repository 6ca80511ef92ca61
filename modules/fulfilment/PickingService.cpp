/*
 * Finds out which order lines a save added to or removed from a picking document and passes that
 * difference to PickingMarks. beforeApply() has to run first for the same document, because it
 * leaves the snapshot in m_before that afterApply() compares with. Both snapshots are read from
 * the database, not from the window's data sets.
 */
#include "modules/fulfilment/PickingService.h"

#include "db/SqlStatement.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/PickingMarks.h"

#include <QSqlQuery>
#include <QStringList>

PickingService::PickingService(const OrderSource &source, const QSqlDatabase &db, const QString &employee)
    : DocumentService(PickingDocument::kind(), db, employee)
    , m_source(source)
{
}

// Keyed by oid, so two rows naming the same line become one entry and the line is marked once.
QHash<QString, QString> PickingService::storedLines(const QString &id) const
{
    QHash<QString, QString> lines;
    QSqlQuery query = Sql::exec(database(),
                                QStringLiteral("select oid,tid from zu_picking_detail "
                                               "where picking_id=:id and coalesce(oid,'')<>''"),
                                {{QStringLiteral("id"), id}});
    while (query.next())
        lines.insert(Sql::value(query, 0).toString(), Sql::value(query, 1).toString());
    return lines;
}

void PickingService::beforeApply(const QString &id)
{
    m_before = storedLines(id);
}

void PickingService::afterApply(const QString &id)
{
    const QHash<QString, QString> after = storedLines(id);
    const PickingMarks marks(m_source, database());
    // Taken and given back in one run in the order of their keys (see PickingMarks).
    QList<PickingMarks::Line> taken;
    QStringList released;
    // Lines present both times are left alone: with A, B before and B, C after, C is taken and A
    // is released.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!m_before.contains(it.key()))
            taken.append({it.value(), it.key()});
    }
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
        if (!after.contains(it.key()))
            released.append(it.key());
    }
    marks.change(taken, released);
}
