#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The master row an audit procedure books: it must exist and be in state 2, so that the audit
// that set that state in the same transaction is the only way in (a procedure run by hand on a
// saved or already booked document refuses). Names come from code, never from input.
class AuditedDocument
{
public:
    struct Master
    {
        QString table;       // zu_allot_master
        QString keyColumn;   // allot_id
        QString stateColumn; // allot_state
        QString displayName; // 调拨单, in the refusals
    };

    // Returns the master row's columns (names lower-case); throws AppError otherwise.
    static QVariantMap require(const QSqlDatabase &db, const Master &master, const QString &id);
};
