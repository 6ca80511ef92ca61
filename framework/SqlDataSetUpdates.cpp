#include "framework/SqlDataSet.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/FieldFormat.h"
#include "framework/SqlDataSetRows.h"

#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <deque>

// The dataset's editing, held in memory, and its update cache: the cached changes written through
// the update statements, committed, cancelled or reverted row by row.

// --- editing -----------------------------------------------------------------------------------

void SqlDataSet::checkBrowse()
{
    if (m_state == State::Edit || (m_state == State::Insert && m_modified))
        post();
    else if (m_state == State::Insert)
        cancel();
}

void SqlDataSet::changed(int row, const QString &field)
{
    m_lookupIndex.clear();
    tellChanged(row, field);
}

void SqlDataSet::edit()
{
    checkOpen();
    if (editing())
        return;
    if (isEmpty()) {
        insert();
        return;
    }
    m_editStorage = m_visible[m_current];
    m_buffer = m_rows->list(m_editStorage);
    m_modified = false;
    setState(State::Edit);
}

void SqlDataSet::insert()
{
    checkOpen();
    checkBrowse();
    startInsert(std::max(m_current, 0));
}

void SqlDataSet::append()
{
    checkOpen();
    checkBrowse();
    startInsert(recordCount());
}

void SqlDataSet::startInsert(int row)
{
    // The new row takes its place in storage just before the row it is inserted at, so that a
    // later filter change keeps it where the user put it.
    int at;
    if (row < recordCount())
        at = m_visible[row];
    else
        at = m_visible.empty() ? m_rows->size() : m_visible.back() + 1;

    if (live())
        emit rowAboutToBeInserted(row);
    else
        contentChangesHidden();
    m_rows->insertNew(at, ++m_nextRowId);
    for (int &storage : m_visible) {
        if (storage >= at)
            ++storage;
    }
    m_visible.insert(m_visible.begin() + row, at);
    m_editStorage = at;
    m_buffer = QList<QVariant>(dataFieldCount());
    m_modified = false;
    m_state = State::Insert;
    m_lookupIndex.clear();
    if (live())
        emit rowInserted(row);
    emit stateChanged(m_state);
    m_current = -2;
    moveTo(row, false, false);

    m_inNewRecord = true;
    try {
        emit newRecord();
    } catch (...) {
        m_inNewRecord = false;
        throw;
    }
    m_inNewRecord = false;
}

void SqlDataSet::setValue(const QString &field, const QVariant &value)
{
    checkOpen();
    const int index = resolveField(field);
    if (index >= dataFieldCount())
        throw AppError(QStringLiteral("%1: 字段 %2 不能修改").arg(describe(), fieldName(index)));
    const QVariant stored = FieldFormat::storedValue(fieldType(index).id(), value);
    if (!editing())
        edit();
    m_buffer[index] = stored;
    if (!m_inNewRecord)
        m_modified = true;
    changed(m_current, fieldName(index));
}

void SqlDataSet::setValueAt(int row, int fieldIndex, const QVariant &value)
{
    checkOpen();
    if (row < 0 || row >= recordCount())
        throw AppError(QStringLiteral("%1: 第%2行不存在").arg(describe()).arg(row + 1));
    if (fieldIndex < 0 || fieldIndex >= dataFieldCount())
        throw AppError(QStringLiteral("%1: 字段 %2 不能修改").arg(describe(), fieldName(fieldIndex)));
    const int storage = m_visible[row];
    if (editing() && storage == m_editStorage) {
        setValue(fieldName(fieldIndex), value);
        return;
    }
    const QVariant stored = FieldFormat::storedValue(fieldType(fieldIndex).id(), value);
    // As post() orders a row's change: a row as read when first changed, a new row already is.
    if (m_rows->setValue(storage, fieldIndex, stored, m_changeSeq + 1)) {
        ++m_changeSeq;
        changed(row, fieldName(fieldIndex));
    }
}

void SqlDataSet::post()
{
    checkOpen();
    if (!editing())
        return;
    // A new row is ordered among the changes when it is first posted, a row as read when it is
    // first changed.
    if (m_state == State::Insert || !sameValues(m_buffer, m_rows->list(m_editStorage)))
        m_rows->setValues(m_editStorage, std::move(m_buffer), ++m_changeSeq);
    m_buffer.clear();
    m_editStorage = -1;
    m_modified = false;
    setState(State::Browse);
    changed(m_current, QString()); // the row being edited is always the current one
}

void SqlDataSet::cancel()
{
    checkOpen();
    if (m_state == State::Edit) {
        m_buffer.clear();
        m_editStorage = -1;
        m_modified = false;
        setState(State::Browse);
        changed(m_current, QString());
    } else if (m_state == State::Insert) {
        m_rows->markDead(m_editStorage);
        m_buffer.clear();
        m_editStorage = -1;
        m_modified = false;
        m_state = State::Browse;
        removeVisible(m_current);
        emit stateChanged(m_state);
    }
}

void SqlDataSet::removeVisible(int row)
{
    if (live())
        emit rowAboutToBeRemoved(row);
    else
        contentChangesHidden();
    m_visible.erase(m_visible.begin() + row);
    m_lookupIndex.clear();
    if (live())
        emit rowRemoved(row);
    m_current = -2;
    if (isEmpty())
        moveTo(-1, true, true);
    else
        moveTo(std::min(row, recordCount() - 1), false, false);
}

void SqlDataSet::remove()
{
    checkOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (isEmpty())
        throw AppError(QStringLiteral("%1: 没有可删除的记录").arg(describe()));
    const int row = m_current;
    const int storage = m_visible[row];
    if (m_rows->status(storage) == UpdateStatus::Inserted)
        m_rows->markDead(storage);
    else
        m_rows->markDeleted(storage, ++m_changeSeq);
    removeVisible(row);
}

// --- cached updates ----------------------------------------------------------------------------

void SqlDataSet::setUpdateSql(const QStringList &modifySql, const QStringList &insertSql,
                              const QStringList &deleteSql)
{
    m_updates.set(modifySql, insertSql, deleteSql);
}

bool SqlDataSet::hasPendingUpdates() const
{
    if (m_state == State::Insert && m_modified)
        return true;
    if (m_state == State::Edit && !sameValues(m_buffer, m_rows->list(m_editStorage)))
        return true;
    const int count = m_rows->size();
    for (int i = 0; i < count; ++i) {
        if (m_rows->isDead(i) || m_rows->status(i) == UpdateStatus::Unmodified)
            continue;
        if (i == m_editStorage && m_state == State::Insert)
            continue;
        return true;
    }
    return false;
}

SqlDataSet::UpdateStatus SqlDataSet::updateStatus(int row) const
{
    if (!isOpen() || row < 0 || row >= recordCount())
        return UpdateStatus::Unmodified;
    return m_rows->status(m_visible[row]);
}

void SqlDataSet::applyUpdates()
{
    checkOpen();
    checkBrowse();
    // Each kind of change in the order the rows were first changed.
    std::vector<int> order;
    for (int i = 0; i < m_rows->size(); ++i) {
        if (!m_rows->isDead(i) && m_rows->status(i) != UpdateStatus::Unmodified)
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return m_rows->changeOrder(a) < m_rows->changeOrder(b); });
    // The values the statements bind, as lists for the time of the writing.
    std::deque<QList<QVariant>> lists;
    UpdateStatements::Changes changes;
    for (const int storage : order) {
        const UpdateStatus status = m_rows->status(storage);
        const QList<QVariant> *values = &lists.emplace_back(m_rows->list(storage));
        if (status == UpdateStatus::Inserted) {
            changes.inserted.push_back({values, nullptr});
            continue;
        }
        const QList<QVariant> *original = &lists.emplace_back(m_rows->original(storage));
        if (status == UpdateStatus::Deleted)
            changes.deleted.push_back({values, original});
        else
            changes.modified.push_back({values, original});
    }
    writeChanges(changes, {});
}

void SqlDataSet::applyReplacing(const QString &clearSql, const QVariantMap &clearParams)
{
    checkOpen();
    checkBrowse();
    // Storage keeps the rows in the order the user placed them, filtered-out ones included; every
    // kept row is written, read ones too.
    std::deque<QList<QVariant>> lists;
    UpdateStatements::Changes changes;
    for (int i = 0; i < m_rows->size(); ++i) {
        if (!m_rows->isDead(i) && m_rows->status(i) != UpdateStatus::Deleted)
            changes.inserted.push_back({&lists.emplace_back(m_rows->list(i)), nullptr});
    }
    writeChanges(changes, [&](const QSqlDatabase &db) {
        if (!clearSql.isEmpty())
            Sql::run(db, clearSql, clearParams);
    });
}

void SqlDataSet::writeChanges(const UpdateStatements::Changes &changes,
                              const std::function<void(const QSqlDatabase &)> &before)
{
    const QString connection = effectiveConnectionName();
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isValid())
        throw AppError(QStringLiteral("数据库连接 %1 不存在").arg(connection));
    // All or nothing: a guard of its own (joining the caller's) so that a failure part-way writes
    // nothing; the cache stays as it was, for a retry.
    DbTransaction transaction(db);
    if (before)
        before(db);
    m_updates.apply(db, changes, [this](const QString &name) {
        const int index = fieldIndex(name);
        return index < dataFieldCount() ? index : -1;
    }, describe());
    const bool own = transaction.isOutermost();
    transaction.commit();
    // Written and committed here: nobody else is left to forget the cache.
    if (own)
        commitUpdates();
}

std::vector<int> SqlDataSet::compact(bool dropChanges)
{
    // Storage indexes change: map the visible rows and the pending edit onto the new places.
    const int count = m_rows->size();
    std::vector<int> newIndex(count, -1);
    std::vector<char> keep(count, 0);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const bool pendingInsert = i == m_editStorage && m_state == State::Insert;
        if (!pendingInsert) {
            if (m_rows->isDead(i))
                continue;
            const UpdateStatus status = m_rows->status(i);
            if (dropChanges) {
                if (status == UpdateStatus::Inserted)
                    continue;
                m_rows->revert(i);
            } else {
                if (status == UpdateStatus::Deleted)
                    continue;
                m_rows->commit(i);
            }
        }
        keep[i] = 1;
        newIndex[i] = kept++;
    }
    m_rows->keepOnly(keep);
    if (m_editStorage >= 0)
        m_editStorage = newIndex[m_editStorage];
    std::vector<int> visible;
    visible.reserve(m_visible.size());
    for (const int storage : m_visible) {
        if (newIndex[storage] >= 0)
            visible.push_back(newIndex[storage]);
    }
    m_visible = std::move(visible);
    m_changeSeq = 0;
    m_lookupIndex.clear();
    return newIndex;
}

void SqlDataSet::commitUpdates()
{
    if (!isOpen())
        return;
    // Only rows that are out of sight (deleted, dropped) leave storage: the visible rows stay
    // as they are and the views need no signal.
    compact(false);
}

void SqlDataSet::cancelUpdates()
{
    if (!isOpen())
        return;
    if (editing())
        cancel();
    const int currentStorage = m_current >= 0 ? m_visible[m_current] : -1;
    resetContent([&] {
        const std::vector<int> moved = compact(true);
        rebuildVisible();
        const int row = currentStorage >= 0 && moved[currentStorage] >= 0
            ? visibleIndexOf(moved[currentStorage]) : -1;
        placeCursorAfterReset(row);
    });
    if (live())
        emit currentChanged(m_current);
}

void SqlDataSet::revertRow(Bookmark bookmark)
{
    if (!isOpen() || bookmark == 0)
        return;
    int storage = m_rows->size() - 1;
    while (storage >= 0 && m_rows->id(storage) != bookmark)
        --storage;
    if (storage < 0)
        return;
    if (editing() && m_editStorage == storage)
        cancel();
    else
        checkBrowse();
    if (m_rows->isDead(storage) || m_rows->status(storage) == UpdateStatus::Unmodified)
        return;
    const int currentStorage = m_current >= 0 ? m_visible[m_current] : -1;
    resetContent([&] {
        m_rows->revert(storage);
        rebuildVisible();
        placeCursorAfterReset(currentStorage >= 0 ? visibleIndexOf(currentStorage) : -1);
    });
    if (live())
        emit currentChanged(m_current);
}

// --- reading back what was written ------------------------------------------------------------

namespace {

// A value as the set holds it against one as read: times as the text they are read as, numbers
// by their value, null only against null.
bool sameStoredValue(const QVariant &shown, const QVariant &read)
{
    if (shown.isNull() || read.isNull())
        return shown.isNull() == read.isNull();
    return SqlStatement::fromDatabase(shown) == read;
}

} // namespace

bool SqlDataSet::sameFields(const std::vector<FieldDef> &fields) const
{
    if (fields.size() != m_fields.size())
        return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type != m_fields[i].type
            || (fields[i].name != m_fields[i].name
                && fields[i].name.compare(m_fields[i].name, Qt::CaseInsensitive) != 0))
            return false;
    }
    return true;
}

bool SqlDataSet::shows(const std::vector<FieldDef> &fields, const SqlDataSetRows &rows) const
{
    if (rows.size() != recordCount() || !sameFields(fields))
        return false;
    // Values held alike need no comparing as values: most of a row read back is.
    const int columns = dataFieldCount();
    for (int row = 0; row < rows.size(); ++row) {
        if (!m_rows->values(m_visible[row]).sameAs(rows.values(row), columns, sameStoredValue))
            return false;
    }
    return true;
}

bool SqlDataSet::refresh()
{
    // Rows read with the commit that wrote them need no read of their own.
    if (const std::optional<bool> kept = refreshFromReadBack())
        return *kept;
    if (!isOpen() || m_state != State::Browse || hasPendingUpdates()) {
        open();
        return false;
    }
    const QSqlDatabase db = QSqlDatabase::database(effectiveConnectionName(), false);
    if (!db.isValid()) {
        open(); // names the missing connection
        return false;
    }
    std::vector<FieldDef> fields;
    std::unique_ptr<SqlDataSetRows> rows;
    try {
        // The statement is kept prepared on the connection: a window reads its document back
        // after every save and audit.
        QSqlQuery &query = Sql::run(db, m_sql, statementParams());
        rows = readRows(query, db.driverName().startsWith(QLatin1String("QSQLITE")), fields);
        query.finish();
    } catch (...) {
        close();
        throw;
    }
    return takeRead(std::move(fields), std::move(rows));
}

bool SqlDataSet::takeRead(std::vector<FieldDef> fields, std::unique_ptr<SqlDataSetRows> rows)
{
    if (shows(fields, *rows)) {
        first();
        return true;
    }
    if (!sameFields(fields) || !takeValues(rows))
        adoptRows(std::move(fields), std::move(rows));
    return false;
}

bool SqlDataSet::takeValues(std::unique_ptr<SqlDataSetRows> &rows)
{
    // Every stored row visible where it is stored: row i read again is row i shown. A filter or
    // an order of the set's own could place the new values elsewhere; those sets are read anew.
    const int count = rows->size();
    if (count == 0 || count != m_rows->size() || count != recordCount() || m_filter
        || fieldIndex(m_sortField) >= 0)
        return false;
    // A value that reads the same but is held otherwise (a time written as a time, read as
    // text) counts as changed here: the views show it again as read.
    const auto same = [](const QVariant &shown, const QVariant &read) { return shown == read; };
    const int columns = dataFieldCount();
    int changed = kNoRow; // -1: several rows
    for (int row = 0; row < count && changed != -1; ++row) {
        if (!m_rows->values(row).sameAs(rows->values(row), columns, same))
            changed = changed == kNoRow ? row : -1;
    }
    rows->takeIds(*m_rows); // the same rows: bookmarks stay valid
    m_rows = std::move(rows);
    m_lookupIndex.clear();
    const int before = m_current;
    m_current = 0;
    m_bof = true;
    m_eof = false;
    // Told as one batch: no field named, so that no handler of a field typed into runs for it.
    if (changed != kNoRow) {
        tellChanged(changed, QString());
        if (live())
            emit valuesRenewed();
    }
    if (before != m_current && live())
        emit currentChanged(m_current);
    return true;
}
