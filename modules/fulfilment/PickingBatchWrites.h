#pragma once

#include "modules/fulfilment/zupsm_global.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What the picking list and the waybill entry write for many documents at once.
class ZUPSM_EXPORT PickingBatchWrites
{
public:
    struct AuditRun
    {
        QStringList audited;
        // Documents that were no longer saved (state 1) when their turn came: audited meanwhile
        // in another window, say. They are left alone.
        QStringList skipped;
        // The document whose audit failed (empty when none) and the database's message; the run
        // stopped there, and the documents before it stay audited.
        QString failedId;
        QString error;
    };

    // Audits the documents in the given order, each in a transaction of its own: its state goes
    // from 1 to 2 with the auditor and the database server's time, then its stock leaves through
    // zu_audit_picking. The state changes only from 1, inside the statement.
    static AuditRun auditAll(const QSqlDatabase &db, const QStringList &ids, const QString &employee);

    // Marks the documents' waybills printed, all in one transaction.
    static void markPrinted(const QSqlDatabase &db, const QStringList &ids);

    struct Waybill
    {
        QString pickingId;
        QString post;
        QString postNo;
    };
    // Writes the courier and waybill number of each row, in the rows' order (a later row of the
    // same document wins), in one transaction: a failing row writes nothing at all. Rows without
    // a document number are passed over.
    static void writeWaybills(const QSqlDatabase &db, const QList<Waybill> &rows);
};
