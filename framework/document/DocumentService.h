#pragma once

#include "db/Amount.h"
#include "framework/document/DocumentKind.h"
#include "framework/zubase_global.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class Counter;
class SqlDataSet;
class SqlStatement;
struct DbReadBack;

// Save, audit and cancel of one document kind, on one connection. Each runs every statement,
// the number from the counter included, inside one transaction on that connection, and changes
// the stored state only from the state it expects, in the statement itself: a document that
// another window audited or cancelled meanwhile is refused, not written again.
//
// Refusals throw DocumentRefusal before anything is written (or roll back what was); database
// failures throw AppError after the rollback. A transaction PostgreSQL ends for a deadlock or a
// serialization failure is run again whole (TransactionRetry); one that keeps failing, or an
// SQLite database another connection keeps locked, is reported as not saved.
class ZUBASE_EXPORT DocumentService
{
public:
    enum class Outcome { Done, Ignored, Dropped };

    DocumentService(const DocumentKind &kind, const QSqlDatabase &db, const QString &employee);
    // Its counter's statement goes with it: it must end before its connection is closed.
    virtual ~DocumentService();
    DocumentService(const DocumentService &) = delete;
    DocumentService &operator=(const DocumentService &) = delete;

    const DocumentKind &kind() const { return m_kind; }

    // The state stored for the number; 0 when there is no such document.
    int storedState(const QString &id) const;
    // The state of the master's current row as the window shows it (no row or null: 0).
    int shownState(const SqlDataSet &master) const;
    // The first required header field the master lacks, or nullptr.
    const DocumentRequiredField *missingField(const SqlDataSet &master) const;

    // Numbers a new document, stamps the entry person and time, numbers the rows 1..n with the
    // document's number, sums the money and applies the master's and the rows' cached changes.
    // Returns the number. On failure the master gets back the number and state it had, so that
    // a new document takes a fresh number on the next attempt; the rows stay as they are.
    QString save(SqlDataSet &master, SqlDataSet &detail);
    // The same for a kind with several detail sets, in the order of its detailParts().
    QString save(SqlDataSet &master, const QList<SqlDataSet *> &details);
    // Whether the window holds changes that a save would write (an audit would drop them).
    static bool holdsUnsavedChanges(const SqlDataSet &master, const QList<SqlDataSet *> &details);
    // Sets state 2 with the audit person and time, then runs the kind's procedure, in one
    // transaction. shownState is the state the window read: refusals for it come first. A
    // document whose window holds unsaved changes is refused as unsaved: the audit writes only
    // the state, and the changes would be lost without a word.
    Outcome audit(const QString &id, int shownState, bool unsavedChanges = false);
    // The audit of a kind whose header may still be edited when it is audited (a waybill number
    // typed just before shipping): the master's pending changes are written with the state, the
    // audit person and time in the audit's one transaction. A header the save would refuse is
    // refused the same way; pending row changes are refused as unsaved (the audit neither
    // numbers nor totals rows). On failure the master keeps the user's edits.
    Outcome auditWithHeader(SqlDataSet &master, const QList<SqlDataSet *> &details, int shownState);
    // Sets state -1. A new document (state 0) is Dropped: there is nothing to write.
    Outcome cancel(const QString &id, int shownState);

    // The sets that show the document (its window's master and detail sets), each read with the
    // document's number as its key column's parameter: a save or an audit reads them with its
    // commit, and their refresh() that follows takes those rows. Empty: none.
    void setReadBack(const QList<SqlDataSet *> &sets);

    // The clock of the entry and audit times (tests set a fixed one).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

protected:
    // Inside the save's transaction, around the writing of the cached changes: before it the
    // database still holds the document as it was stored (nothing for a new one), after it as
    // saved. A kind that keeps other tables in step with its rows does it here; throwing rolls
    // the whole save back.
    virtual void beforeApply(const QString &id) { Q_UNUSED(id); }
    virtual void afterApply(const QString &id) { Q_UNUSED(id); }

    const QSqlDatabase &database() const { return m_db; }

private:
    // One attempt at the save, in a transaction of its own; on failure the master gets back the
    // number and state it had. taken is the number the attempt took (empty when none).
    QString saveOnce(SqlDataSet &master, const QList<SqlDataSet *> &details, const QVariant &oldId,
                     const QVariant &oldState, bool passOverStored, QString &taken);
    // The counter's next number; with passOverStored the numbers stored documents have are
    // passed over (taken from the counter all the same, so that it catches up).
    QString takeNumber(bool passOverStored) const;
    bool numberStored(const QString &id) const;
    // Whether an audit of a document shown in this state goes on: false for a state the kind
    // does not know; a refusal throws.
    bool auditProceeds(int shownState) const;
    // Inside the caller's transaction: state 1 -> 2 with the audit person and time (refused as
    // the stored state decides), and the kind's procedure.
    void markAudited(const QString &id, const QDateTime &time) const;
    void runProcedure(const QString &id) const;
    // The header checks of a save: required fields, then the kind's own check.
    void checkHeader(const SqlDataSet &master) const;
    // Moves the stored state from `from` to `to` (with extra assignments), or refuses with the
    // decision the stored state gives.
    void changeState(const QString &id, int from, int to, const QString &extraAssignments,
                     const QVariantMap &extraValues,
                     const std::function<DocumentDecision(int)> &decisionFor) const;
    Amount renumber(SqlDataSet &detail, const DocumentDetail &part, const QString &id) const;
    // The rows of one detail set as the window holds them, in the way the part asks for; those
    // stored before under the number (stored) are replaced.
    void writeRows(SqlDataSet &detail, const DocumentDetail &part, const QString &id, bool stored) const;
    QDateTime now() const;
    // The reads of the sets given to setReadBack(), for the document numbered id.
    QList<DbReadBack> readBacks(const QString &id) const;
    // A statement kept prepared on the connection: a window saves and audits many documents, and
    // on a server each preparation is a round trip of its own.
    SqlStatement &statement(const QString &sql) const;

    const DocumentKind &m_kind;
    QSqlDatabase m_db;
    QString m_employee;
    std::function<QDateTime()> m_clock;
    mutable std::unique_ptr<Counter> m_counter;
    QList<QPointer<SqlDataSet>> m_readBack;
    // The state moves' statements by their extra assignments, each built once.
    mutable QHash<QString, QString> m_stateMoves;
};
