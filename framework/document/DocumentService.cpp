/*
 * Saves, audits and cancels documents of one kind, moving them between states in the database. An
 * action first checks the state the window shows and refuses or ignores early; then, inside a
 * transaction, an update that names the expected state checks the stored one, so a change made
 * elsewhere in between is noticed. A save takes a number for a new document, numbers and totals
 * the detail rows, writes the master and then the rows. The data sets keep their pending changes
 * until the transaction has gone through, which lets a failed attempt run again from the same
 * input.
 */
#include "framework/document/DocumentService.h"

#include "db/Counter.h"
#include "db/DbTransaction.h"
#include "db/PreparedStatements.h"
#include "db/TransactionRetry.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentClock.h"
#include "framework/document/DocumentRefusal.h"

#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>


namespace {

const QString idParam = QStringLiteral("id");

// Makes a SQL text literal by doubling the quotes inside: a'b becomes 'a''b'. Needed where the
// value is written into the statement and not bound.
QString quoted(const QString &value)
{
    QString text = value;
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Text of nothing but spaces counts as blank, so it does not satisfy a required field.
bool isBlank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

DocumentService::DocumentService(const DocumentKind &kind, const QSqlDatabase &db, const QString &employee)
    : m_kind(kind)
    , m_db(db)
    , m_employee(employee)
{
}

DocumentService::~DocumentService() = default;

// Replaces the earlier list. The sets are held through QPointer, so one destroyed later turns null
// and is passed over when the reads are built.
void DocumentService::setReadBack(const QList<SqlDataSet *> &sets)
{
    m_readBack.clear();
    for (SqlDataSet *set : sets)
        m_readBack.append(set);
}

// Builds the reads handed to a commit. The document number is passed under the name of the kind's
// key column, so the statement of a set registered here has to use that name for its parameter.
QList<DbReadBack> DocumentService::readBacks(const QString &id) const
{
    QList<DbReadBack> reads;
    for (const QPointer<SqlDataSet> &set : m_readBack) {
        if (set && !set->sql().isEmpty())
            reads.append(set->readBack({{m_kind.keyColumn, id}}));
    }
    return reads;
}

SqlStatement &DocumentService::statement(const QString &sql) const
{
    return PreparedStatements::of(m_db).statement(sql);
}

// Asks the database, not the window; a null state comes out as 0.
int DocumentService::storedState(const QString &id) const
{
    const QVariant state = Sql::scalar(m_db,
                                       QStringLiteral("select %1 from %2 where %3=:id")
                                           .arg(m_kind.stateColumn, m_kind.masterTable, m_kind.keyColumn),
                                       {{idParam, id}});
    return state.toInt();
}

int DocumentService::shownState(const SqlDataSet &master) const
{
    if (!m_kind.hasStates || !master.isOpen() || master.isEmpty())
        return 0;
    return master.value(m_kind.stateColumn).toInt();
}

// Returns the first gap in the order the kind lists its fields, or null when there is none. A
// closed or empty master lacks the first required field. The pointer goes into the kind's own list
// and stays valid only as long as that does.
const DocumentRequiredField *DocumentService::missingField(const SqlDataSet &master) const
{
    for (const DocumentRequiredField &field : m_kind.requiredFields) {
        if (!master.isOpen() || master.isEmpty() || isBlank(master.value(field.column)))
            return &field;
    }
    return nullptr;
}

QDateTime DocumentService::now() const
{
    if (!m_clock)
        return DocumentClock::now();
    // Cuts the injected clock's time to whole seconds: 10:15:30.750 becomes 10:15:30.000.
    const QDateTime time = m_clock();
    return time.addMSecs(-time.time().msec());
}

// Takes the next number from the counter kept under the master table's name. With passOverStored,
// numbers already in the table are used up and skipped: if 41 and 42 are stored, the result is
// built from 43. Without it the number may collide, and the caller has to deal with that.
QString DocumentService::takeNumber(bool passOverStored) const
{
    if (!m_counter)
        m_counter = std::make_unique<Counter>(m_db);
    QString id = m_kind.numberFor(m_counter->take(m_kind.masterTable));
    if (!passOverStored)
        return id;
    while (numberStored(id))
        id = m_kind.numberFor(m_counter->take(m_kind.masterTable));
    return id;
}

bool DocumentService::numberStored(const QString &id) const
{
    const QString exists =
        QStringLiteral("select 1 from %1 where %2=:id").arg(m_kind.masterTable, m_kind.keyColumn);
    QSqlQuery &query = statement(exists).exec({{idParam, id}});
    const bool stored = query.next();
    // The statement comes from a shared store and will be run again, so its result is released as
    // soon as the answer is known.
    query.finish();
    return stored;
}

// Moves a document from one state to another only if it is still in the first: the where clause
// tests state_from, so zero affected rows mean that the stored state differs or the document is
// gone. extraAssignments goes into the set list directly after the state and must therefore begin
// with a comma; its parameters come from extraValues. decisionFor is asked about the stored state
// to find the message of the refusal.
void DocumentService::changeState(const QString &id, int from, int to, const QString &extraAssignments,
                                  const QVariantMap &extraValues,
                                  const std::function<DocumentDecision(int)> &decisionFor) const
{
    QVariantMap values = extraValues;
    values.insert(idParam, id);
    values.insert(QStringLiteral("state_from"), from);
    values.insert(QStringLiteral("state_to"), to);
    // The kind is fixed for the service, so the extra assignments are the only part of the text
    // that varies and serve as the key for reusing it.
    auto sql = m_stateMoves.constFind(extraAssignments);
    if (sql == m_stateMoves.cend()) {
        sql = m_stateMoves.insert(extraAssignments,
                                  QStringLiteral("update %1 set %2=:state_to%3 where %4=:id and %2=:state_from")
                                      .arg(m_kind.masterTable, m_kind.stateColumn, extraAssignments,
                                           m_kind.keyColumn));
    }
    // The callback holds its own copies of id and decisionFor, so it does not depend on the
    // arguments of this call still being there when the result arrives.
    statement(*sql).execHeld(values, [this, id, decisionFor](const DbResult &result) {
        if (result.affected == 1)
            return;
        // Another window changed the document since this one read it: refuse as for what is
        // stored.
        const DocumentDecision stored = decisionFor(storedState(id));
        throw DocumentRefusal(stored.action == DocumentDecision::Action::Refuse ? stored.message
                                                                                : m_kind.messages.editRefused);
    });
}

// Brings the rows in line with the document number, gives them their sequence and returns the
// total the master shows. It must run before the rows are written and before the master is posted,
// as both need its results. A closed set yields the empty sum.
Amount DocumentService::renumber(SqlDataSet &detail, const DocumentDetail &part, const QString &id) const
{
    Amount::ProductSum total;
    if (!detail.isOpen())
        return total.total();
    const Amount one = Amount::of(1);
    // Only rows whose number or sequence is not yet right are set, each where it stands: the
    // cursor does not walk the rows, and the views hear of the rows set once, after the last.
    // The read that follows the save puts the cursor on the first row.
    bool quiet = false;
    // Disables the controls at the first change and not again, so that the single enableControls
    // at the end balances it. With nothing to change, the views are left alone.
    const auto hush = [&detail, &quiet] {
        if (!quiet)
            detail.disableControls();
        quiet = true;
    };
    try {
        // A row being typed into counts as it stands; the cursor leaves it as it leaves a row for
        // the first one (a new row nobody typed into goes).
        if (detail.state() == SqlDataSet::State::Edit || detail.state() == SqlDataSet::State::Insert) {
            hush();
            detail.setCurrentRow(0);
            detail.post();
        }
        // Runs after the open row is posted, so the check sees what was typed, and before any row
        // is renumbered. If it throws, the catch below turns the controls on again.
        if (part.checkRows)
            part.checkRows(detail);
        const int rows = detail.recordCount();
        // The columns by their place, found once; a column the rows lack fails the save.
        const auto field = [&detail, rows](const QString &name) {
            // An empty set gives -1 without complaint, which does no harm because the loop over
            // the rows then does not run.
            const int index = rows > 0 ? detail.fieldIndex(name) : -1;
            if (rows > 0 && index < 0)
                throw AppError(QStringLiteral("%1: 字段 %2 不存在").arg(detail.objectName(), name));
            return index;
        };
        const DocumentDetail::Amount amount = part.amount;
        const int key = field(m_kind.keyColumn);
        const int seq = part.numbered ? field(QStringLiteral("seq")) : -1;
        const int first = amount == DocumentDetail::Amount::None ? -1 : field(part.first);
        const bool two = amount == DocumentDetail::Amount::Product || amount == DocumentDetail::Amount::Difference;
        const int second = two ? field(part.second) : -1;
        for (int row = 0; row < rows; ++row) {
            // Besides new rows this catches rows still carrying a number from a failed attempt:
            // when the next attempt takes another number, they are moved to it.
            if (detail.valueAt(row, key).toString() != id) {
                hush();
                detail.setValueAt(row, key, id);
            }
            if (part.numbered) {
                const QVariant shownSeq = detail.valueAt(row, seq);
                // Sequences start at 1 and have no gaps: after the second of four rows is deleted,
                // 1, 3, 4 becomes 1, 2, 3.
                if (shownSeq.isNull() || shownSeq.toInt() != row + 1) {
                    hush();
                    detail.setValueAt(row, seq, row + 1);
                }
            }
            switch (amount) {
            case DocumentDetail::Amount::None:
                break;
            // Quantity and price style columns: rows of 2 by 3.50 and 1 by 4 add up to 11. The
            // other two cases multiply by one so that the same sum can take them.
            case DocumentDetail::Amount::Product:
                total.add(Amount::of(detail.valueAt(row, first)), Amount::of(detail.valueAt(row, second)));
                break;
            case DocumentDetail::Amount::Column:
                total.add(Amount::of(detail.valueAt(row, first)), one);
                break;
            // Rows of 100 less 30 and 50 less 10 add 70 and 40, giving 110.
            case DocumentDetail::Amount::Difference:
                total.add(Amount::of(detail.valueAt(row, first)) - Amount::of(detail.valueAt(row, second)), one);
                break;
            }
        }
    } catch (...) {
        if (quiet)
            detail.enableControls();
        throw;
    }
    if (quiet)
        detail.enableControls();
    return total.total();
}

// Chooses how the rows reach the table. Parts written by key, and sets with nothing pending, go
// through the plain apply; otherwise the rows stored under the number are replaced as a whole,
// with a delete limited to this document's key.
void DocumentService::writeRows(SqlDataSet &detail, const DocumentDetail &part, const QString &id,
                                bool stored) const
{
    if (part.byKey || !detail.hasPendingUpdates()) {
        detail.applyUpdates();
        return;
    }
    // A number just taken has no rows stored under it: nothing to clear.
    detail.applyReplacing(stored ? QStringLiteral("delete from %1 where %2=:id").arg(part.table, m_kind.keyColumn)
                                 : QString(),
                          {{idParam, id}});
}

// Null and closed sets count as unchanged.
bool DocumentService::holdsUnsavedChanges(const SqlDataSet &master, const QList<SqlDataSet *> &details)
{
    if (master.isOpen() && master.hasPendingUpdates())
        return true;
    for (const SqlDataSet *detail : details) {
        if (detail && detail->isOpen() && detail->hasPendingUpdates())
            return true;
    }
    return false;
}

QString DocumentService::save(SqlDataSet &master, SqlDataSet &detail)
{
    return save(master, QList<SqlDataSet *>{&detail});
}

// Throws for the first missing required field, then for the kind's own check, where an empty
// message means that the header passes.
void DocumentService::checkHeader(const SqlDataSet &master) const
{
    if (const DocumentRequiredField *missing = missingField(master))
        throw DocumentRefusal(missing->message, missing->editor);
    if (m_kind.saveCheck) {
        const DocumentRequiredField refusal = m_kind.saveCheck(master);
        if (!refusal.message.isEmpty())
            throw DocumentRefusal(refusal.message, refusal.editor);
    }
}

// Saves the document and returns its number. details must match the kind's detail parts in count
// and order, since they are paired by index. All refusals that need no database come first, so
// nothing has been taken or written when one is thrown.
QString DocumentService::save(SqlDataSet &master, const QList<SqlDataSet *> &details)
{
    if (const DocumentRequiredField *missing = missingField(master))
        throw DocumentRefusal(missing->message, missing->editor);
    const bool states = m_kind.hasStates;
    if (states && !m_kind.allowsEdit(shownState(master)))
        throw DocumentRefusal(m_kind.messages.editRefused);
    const QList<DocumentDetail> parts = m_kind.detailParts();
    if (details.size() != parts.size())
        throw AppError(QStringLiteral("单据明细数与单据种类不符"));
    checkHeader(master);

    // Remembered before the first attempt, because saveOnce overwrites both on the master; each
    // attempt has to start from the values the window had.
    const QVariant oldId = master.isEmpty() ? QVariant() : master.value(m_kind.keyColumn);
    const QVariant oldState = states && !master.isEmpty() ? master.value(m_kind.stateColumn) : QVariant();
    QString id;
    QString taken;
    // The counter may lag behind the stored documents (a restored backup, a counter row edited
    // by hand) and hand out a number a document already has. A save in a transaction of its own
    // does not ask before each number: when the master's row meets the key, the save is undone
    // whole and runs again passing over every stored number. Inside a caller's transaction a
    // failed statement cannot be undone alone, so there every number is checked first.
    const bool nested = DbTransaction::isActive(m_db);
    try {
        TransactionRetry::run(m_db, [&] { id = saveOnce(master, details, oldId, oldState, nested, taken); });
    } catch (const DocumentRefusal &) {
        throw;
    } catch (const AppError &) {
        if (nested)
            throw;
        bool collided = false;
        try {
            // Only a number taken in this save can have collided; for a document saved before,
            // taken is empty and the error goes on unchanged. If 41 was taken and is found stored,
            // the save runs once more and skips to a free number.
            collided = !taken.isEmpty() && numberStored(taken);
        } catch (const AppError &) {
            // The first failure is the one to report.
        }
        if (!collided)
            throw;
        TransactionRetry::run(m_db, [&] { id = saveOnce(master, details, oldId, oldState, true, taken); });
    }
    // Pending changes are marked as written only here. Doing it inside the attempt would leave a
    // repeated one with nothing to write.
    master.commitUpdates();
    for (SqlDataSet *detail : details)
        detail->commitUpdates();
    return id;
}

// One attempt at the save, in a transaction of its own scope. taken reports the number drawn from
// the counter, or stays empty for a document that already has one. On failure a new document gets
// its old number and state back before the error goes on, so the next attempt again sees it as
// new.
QString DocumentService::saveOnce(SqlDataSet &master, const QList<SqlDataSet *> &details, const QVariant &oldId,
                                  const QVariant &oldState, bool passOverStored, QString &taken)
{
    const bool states = m_kind.hasStates;
    const QList<DocumentDetail> parts = m_kind.detailParts();
    QString id = oldId.toString();
    // The values the save sets on the master (number, state, entry stamp, totals) reach the
    // window's header and editors as one change once they are all set, not one by one.
    master.disableControls();
    const auto shown = qScopeGuard([&master] { master.enableControls(); });
    taken.clear();
    try {
        DbTransaction transaction(m_db, DbTransaction::Sending::Together);
        if (id.isEmpty()) {
            id = takeNumber(passOverStored);
            taken = id;
            master.setValue(m_kind.keyColumn, id);
            if (states)
                master.setValue(m_kind.stateColumn, m_kind.savedState);
        } else if (states) {
            // Moves the saved state to itself: the value does not change, but the update fails to
            // match if another window has audited or cancelled the document, and the save is
            // refused.
            changeState(id, m_kind.savedState, m_kind.savedState, {}, {}, [this](int) {
                return DocumentDecision{DocumentDecision::Action::Refuse, m_kind.messages.editRefused};
            });
        }
        // Set on each save, not just the first, so the stamp names whoever saved last.
        if (states && m_kind.stampEntryOnSave) {
            master.setValue(QStringLiteral("input_ren"), m_employee);
            master.setValue(QStringLiteral("input_time"), now());
        }
        // Totals have to be on the master before its post and apply below, or the header would be
        // written with the old sums.
        for (int i = 0; i < parts.size(); ++i) {
            const Amount total = renumber(*details.at(i), parts.at(i), id);
            if (!parts.at(i).masterColumn.isEmpty())
                master.setValue(parts.at(i).masterColumn, total.toVariant());
        }
        master.post();
        beforeApply(id);
        master.applyUpdates();
        for (int i = 0; i < parts.size(); ++i)
            writeRows(*details.at(i), parts.at(i), id, !isBlank(oldId));
        afterApply(id);
        transaction.commit(readBacks(id));
    } catch (...) {
        if (isBlank(oldId) && master.isOpen() && !master.isEmpty()) {
            master.setValue(m_kind.keyColumn, oldId);
            if (states)
                master.setValue(m_kind.stateColumn, oldState);
            master.post();
        }
        throw;
    }
    return id;
}

// Throws on a refusal and returns true only for Proceed; the remaining decisions give false, which
// the callers report as Ignored.
bool DocumentService::auditProceeds(int shownState) const
{
    const DocumentDecision decision = m_kind.auditDecision(shownState);
    if (decision.action == DocumentDecision::Action::Refuse)
        throw DocumentRefusal(decision.message);
    return decision.action == DocumentDecision::Action::Proceed;
}

// Audits a document whose window holds no changes. shownState only decides whether to try; the
// stored state is tested again by markAudited. The state move and the kind's procedure share one
// transaction, so a failing procedure leaves the document unaudited.
DocumentService::Outcome DocumentService::audit(const QString &id, int shownState, bool unsavedChanges)
{
    if (!auditProceeds(shownState))
        return Outcome::Ignored;
    if (unsavedChanges)
        throw DocumentRefusal(m_kind.messages.auditPending);

    TransactionRetry::run(m_db, [&] {
        DbTransaction transaction(m_db, DbTransaction::Sending::Together);
        markAudited(id, now());
        runProcedure(id);
        transaction.commit(readBacks(id));
    });
    return Outcome::Done;
}

// Moves state 1 to 2 and records who audited and when. If the stored state is no longer 1, the
// refusal uses the audit decision for the state found.
void DocumentService::markAudited(const QString &id, const QDateTime &time) const
{
    changeState(id, 1, 2, QStringLiteral(",audit_ren=:audit_ren,audit_time=:audit_time"),
                {{QStringLiteral("audit_ren"), m_employee}, {QStringLiteral("audit_time"), time}},
                [this](int state) { return m_kind.auditDecision(state); });
}

void DocumentService::runProcedure(const QString &id) const
{
    // The number is written into the text as a quoted literal, not bound; a kind without a
    // procedure does nothing here.
    if (!m_kind.procedure.isEmpty())
        Sql::exec(m_db, QStringLiteral("exec ") + m_kind.procedure + QLatin1Char(' ') + quoted(id));
}

// Audits and stores pending header edits in the same transaction. Without such edits it is a plain
// audit. Changed detail rows are refused, because this path writes the master alone and their
// totals would not be worked out again.
DocumentService::Outcome DocumentService::auditWithHeader(SqlDataSet &master, const QList<SqlDataSet *> &details,
                                                          int shownState)
{
    const bool headerEdited = master.isOpen() && !master.isEmpty() && master.hasPendingUpdates();
    const QString id = master.isOpen() && !master.isEmpty() ? master.value(m_kind.keyColumn).toString() : QString();
    if (!headerEdited)
        return audit(id, shownState, holdsUnsavedChanges(master, details));
    if (!auditProceeds(shownState))
        return Outcome::Ignored;
    const bool rowsEdited = std::any_of(details.cbegin(), details.cend(), [](const SqlDataSet *detail) {
        return detail && detail->isOpen() && detail->hasPendingUpdates();
    });
    if (rowsEdited)
        throw DocumentRefusal(m_kind.messages.auditPending);
    checkHeader(master);

    // Taken once, outside the retried part, so the state move and the master's own statement write
    // the same time.
    const QDateTime time = now();
    // The master's own statement writes every column it holds: it must carry what the audit sets.
    const QStringList columns{m_kind.stateColumn, QStringLiteral("audit_ren"), QStringLiteral("audit_time")};
    const QVariantList audited{2, m_employee, time};
    // Kept for undoing the audit values in the window; columns the master lacks are skipped both
    // when setting and when restoring.
    QVariantList before;
    for (const QString &column : columns)
        before.append(master.hasField(column) ? master.value(column) : QVariant());
    auto setAll = [&](const QVariantList &values) {
        for (int i = 0; i < columns.size(); ++i) {
            if (master.hasField(columns.at(i)))
                master.setValue(columns.at(i), values.at(i));
        }
        master.post();
    };
    TransactionRetry::run(m_db, [&] {
        try {
            DbTransaction transaction(m_db, DbTransaction::Sending::Together);
            // Has to come before applyUpdates: the master's statement writes state 2, after which
            // a test for state 1 would match nothing and the audit would refuse itself.
            markAudited(id, time);
            setAll(audited);
            master.applyUpdates();
            runProcedure(id);
            transaction.commit(readBacks(id));
        } catch (...) {
            // Restores the three audit columns, so the window does not show an audit that failed
            // and a retry starts from the same values. The user's other header edits stay as they
            // are.
            setAll(before);
            throw;
        }
    });
    master.commitUpdates();
    return Outcome::Done;
}

// Moves a document from state 1 to -1. Dropped and Ignored return without touching the database;
// Dropped leaves it to the caller to discard what the window holds.
DocumentService::Outcome DocumentService::cancel(const QString &id, int shownState)
{
    const DocumentDecision decision = m_kind.cancelDecision(shownState);
    switch (decision.action) {
    case DocumentDecision::Action::Refuse:
        throw DocumentRefusal(decision.message);
    case DocumentDecision::Action::Drop:
        return Outcome::Dropped;
    case DocumentDecision::Action::Ignore:
        return Outcome::Ignored;
    case DocumentDecision::Action::Proceed:
        break;
    }
    TransactionRetry::run(m_db, [&] {
        DbTransaction transaction(m_db);
        // If the stored state is no longer 1, this throws even where the decision for that state
        // would be Ignore, with the general edit message then.
        changeState(id, 1, -1, {}, {}, [this](int state) { return m_kind.cancelDecision(state); });
        transaction.commit();
    });
    return Outcome::Done;
}
