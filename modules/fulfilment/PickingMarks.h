#pragma once

#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The picked mark of the mirrored order lines (dbstatus): empty while no picking document holds
// a line, "WAIT_PICKING" once one does. Runs on the caller's connection inside the caller's
// transaction; a refusal throws AppError and the caller's rollback undoes the whole step.
class ZUPSM_EXPORT PickingMarks
{
public:
    static inline const QString waitPicking = QStringLiteral("WAIT_PICKING");

    PickingMarks(const OrderSource &source, const QSqlDatabase &db);

    // Marks the line, but only while it is unmarked: the check and the mark are one statement,
    // so of two terminals taking the same line at once the second finds it marked (on a server
    // it waits for the first one's commit) and is refused with the line named. A line the
    // mirror does not hold marks nothing.
    void take(const QString &tid, const QString &oid) const;
    struct Line
    {
        QString tid;
        QString oid;
    };
    // Marks several lines as take() does, in the order of their keys whatever order they come
    // in: two transactions that want some of the same lines (two saves, or a save and the
    // mirror's page write) wait for the first line they share before either has taken a later
    // one, so neither can hold a line the other waits for. Refused at the first line in key
    // order that another document holds; a line named twice is refused the second time.
    void take(QList<Line> lines) const;
    // Gives a line back to the terminals once it has left its document: only while it is still
    // marked as picked (a shipped line stays shipped) and no picking document holds it.
    void release(const QString &oid) const;
    // Takes the lines a document gained and gives back the ones it lost (by oid) in one run in the
    // order of their keys, for the same reason as take(lines): an edit that waits for a line has
    // not yet taken or given back any later one.
    void change(QList<Line> taken, const QStringList &released) const;

private:
    const OrderSource &m_source;
    QSqlDatabase m_db;
};
