/*
 * Keeps two things in step: m_visible, the storage indexes of the rows in view, and m_current, a
 * position in that list rather than in the storage. Moves first settle a pending edit through
 * checkBrowse(), which can shorten the list, and then go through moveTo(), which sets the flags
 * and reports the change. Filtering and sorting rebuild the list inside resetContent(); they
 * remember the current row by its storage index, because its position may change.
 */
#include "framework/SqlDataSet.h"

#include "common/AppError.h"
#include "framework/SqlDataSetRows.h"

#include <QString>

#include <algorithm>

// The dataset's navigation: which rows are visible (filter), the cursor over them, locate,
// bookmarks and the order of the rows.

// --- rows and cursor ---------------------------------------------------------------------------

bool SqlDataSet::accepts(int storage) const
{
    // Tested ahead of the filter, so the filter is not asked about dead or deleted rows.
    if (m_rows->isDead(storage) || m_rows->status(storage) == UpdateStatus::Deleted)
        return false;
    if (storage == m_editStorage && m_state == State::Insert)
        return true; // a row being added stays in sight until it is posted or dropped
    return !m_filter || m_filter(Row(this, storage, valuesOf(storage)));
}

// The list follows storage order, so sorting the storage also sorts the view.
void SqlDataSet::rebuildVisible()
{
    m_visible.clear();
    const int count = m_rows->size();
    m_visible.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (accepts(i))
            m_visible.push_back(i);
    }
}

// A linear search; -1 means the storage row is not in view.
int SqlDataSet::visibleIndexOf(int storage) const
{
    const auto it = std::find(m_visible.begin(), m_visible.end(), storage);
    return it == m_visible.end() ? -1 : static_cast<int>(it - m_visible.begin());
}

void SqlDataSet::moveTo(int row, bool bof, bool eof)
{
    // The flags are set even when the row stays the same: next() on the last row changes nothing
    // but eof.
    m_bof = bof;
    m_eof = eof;
    if (row == m_current)
        return;
    m_current = row;
    if (live())
        emit currentChanged(row);
}

void SqlDataSet::setCurrentRow(int row)
{
    if (!isOpen())
        return;
    const int count = recordCount();
    if (count == 0) {
        moveTo(-1, true, true);
        return;
    }
    row = std::clamp(row, 0, count - 1);
    if (row == m_current) { // staying on the row keeps its pending edit
        moveTo(row, false, false);
        return;
    }
    // Leaving an untouched new row drops it, and the rows below it move up one.
    const int dropped = m_state == State::Insert && !m_modified ? m_current : -1;
    checkBrowse();
    // With a new row at 2 and 4 asked for, the row wanted stands at 3 once the new one is gone.
    if (dropped >= 0 && row > dropped)
        --row;
    // The count is read again, since checkBrowse() may have shortened the list after the clamp
    // above.
    moveTo(std::min(row, recordCount() - 1), false, false);
}

void SqlDataSet::first()
{
    checkOpen();
    checkBrowse();
    moveTo(isEmpty() ? -1 : 0, true, isEmpty());
}

void SqlDataSet::last()
{
    checkOpen();
    checkBrowse();
    // With no rows this gives -1, the same "no row" position that first() sets.
    moveTo(recordCount() - 1, isEmpty(), true);
}

void SqlDataSet::next()
{
    checkOpen();
    checkBrowse();
    // On the last row the cursor stays and eof is raised, so a loop that tests eof still visits
    // that row.
    if (m_current + 1 < recordCount())
        moveTo(m_current + 1, false, false);
    else
        moveTo(m_current, isEmpty(), true);
}

void SqlDataSet::prior()
{
    checkOpen();
    checkBrowse();
    if (m_current > 0)
        moveTo(m_current - 1, false, false);
    else
        moveTo(m_current, true, isEmpty());
}

// --- filter and locate -------------------------------------------------------------------------

void SqlDataSet::setFilter(RowFilter filter)
{
    if (isOpen())
        checkBrowse();
    // Replaced only after checkBrowse(), so a pending edit is settled under the old filter.
    m_filter = std::move(filter);
    refilter();
}

void SqlDataSet::refilter()
{
    if (!isOpen())
        return;
    checkBrowse();
    const int currentStorage = m_current >= 0 ? m_visible[m_current] : -1;
    resetContent([&] {
        rebuildVisible();
        // A current row the new filter hides gives -1, which puts the cursor on the first row.
        placeCursorAfterReset(currentStorage >= 0 ? visibleIndexOf(currentStorage) : -1);
    });
    // Sent even if the number is unchanged, as another row may now stand at it.
    if (live())
        emit currentChanged(m_current);
}

// Returns the first visible row where all fields match, without moving the cursor. With empty
// lists nothing can differ, so the first row matches.
int SqlDataSet::find(const QStringList &fields, const QVariantList &values, LocateOptions options) const
{
    if (!isOpen())
        return -1;
    if (fields.size() != values.size())
        throw AppError(QStringLiteral("%1: 定位的字段与值个数不同").arg(describe()));
    QList<int> indexes;
    for (const QString &field : fields)
        indexes.append(resolveField(field));
    const Qt::CaseSensitivity cs =
        options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int count = recordCount();
    for (int row = 0; row < count; ++row) {
        bool match = true;
        for (qsizetype i = 0; match && i < indexes.size(); ++i) {
            const QVariant have = valueAt(row, indexes[i]);
            const QVariant &want = values[i];
            // Null matches null only, not an empty text or zero.
            if (want.isNull() || have.isNull()) {
                match = want.isNull() && have.isNull();
                continue;
            }
            bool numberOk = false;
            const double wanted = want.toDouble(&numberOk);
            // Numbers compare by value, so "12.0" finds 12; PartialKey has no effect here and 1
            // does not find 12.
            if (isNumericField(indexes[i]) && numberOk) {
                match = have.toDouble() == wanted;
                continue;
            }
            const QString text = have.toString();
            match = options.testFlag(PartialKey) ? text.startsWith(want.toString(), cs)
                                                 : text.compare(want.toString(), cs) == 0;
        }
        if (match)
            return row;
    }
    return -1;
}

bool SqlDataSet::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    if (!isOpen())
        return false;
    checkBrowse();
    const int row = find(fields, values, options);
    // The cursor stays where it was, though the pending edit has been settled already.
    if (row < 0)
        return false;
    moveTo(row, false, false);
    return true;
}

bool SqlDataSet::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(QStringList{field}, QVariantList{value}, options);
}

// --- bookmarks and order ----------------------------------------------------------------------

SqlDataSet::Bookmark SqlDataSet::bookmark() const
{
    if (!isOpen() || m_current < 0)
        return 0;
    // The row's id, not its position, so the bookmark holds across sorting and filtering.
    return m_rows->id(m_visible[m_current]);
}

bool SqlDataSet::gotoBookmark(Bookmark bookmark)
{
    if (!isOpen() || bookmark == 0)
        return false;
    checkBrowse();
    // Searches visible rows only: a bookmark to a row now filtered out returns false.
    for (int row = 0; row < recordCount(); ++row) {
        if (m_rows->id(m_visible[row]) == bookmark) {
            moveTo(row, false, false);
            return true;
        }
    }
    return false;
}

void SqlDataSet::sort(const QString &field, Qt::SortOrder order)
{
    // Stored even while closed, because sortRows() takes its order from these members.
    m_sortField = field;
    m_sortOrder = order;
    if (!isOpen() || field.isEmpty())
        return;
    resolveField(field); // an unknown field fails before anything moves
    checkBrowse();
    const int currentStorage = m_current >= 0 ? m_visible[m_current] : -1;
    resetContent([&] {
        const std::vector<int> moved = sortRows();
        const auto movedTo = [&moved](int storage) { return storage < 0 || moved.empty() ? storage : moved[storage]; };
        // Translated before rebuildVisible(), because accepts() compares storage indexes with
        // m_editStorage.
        m_editStorage = movedTo(m_editStorage);
        rebuildVisible();
        placeCursorAfterReset(currentStorage >= 0 ? visibleIndexOf(movedTo(currentStorage)) : -1);
    });
    if (live())
        emit currentChanged(m_current);
}

std::vector<int> SqlDataSet::sortRows()
{
    const int field = m_sortField.isEmpty() ? -1 : fieldIndex(m_sortField);
    if (field < 0)
        return {};
    const int count = m_rows->size();
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    // Each key is fetched once here rather than at every comparison.
    std::vector<QVariant> keys(count);
    for (int i = 0; i < count; ++i)
        keys[i] = fieldValue(i, valuesOf(i), field);
    const bool numeric = isNumericField(field);
    const auto less = [&](int a, int b) {
        const QVariant &x = keys[a];
        const QVariant &y = keys[b];
        // Nulls come before other values, and two nulls count as equal; descending order puts them
        // last.
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        if (numeric)
            return x.toDouble() < y.toDouble();
        return QString::localeAwareCompare(x.toString(), y.toString()) < 0;
    };
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    // The inverse of order: keys C, A, B give order {1, 2, 0} (new to old) and moved {2, 0, 1}
    // (old to new).
    std::vector<int> moved(count);
    for (int i = 0; i < count; ++i)
        moved[order[i]] = i;
    m_rows->reorder(order);
    m_lookupIndex.clear();
    return moved;
}

// Sets the cursor without a signal; the callers emit currentChanged once the reset is over.
void SqlDataSet::placeCursorAfterReset(int row)
{
    if (row >= 0) {
        m_current = row;
        m_bof = m_eof = false;
    } else {
        m_current = isEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = isEmpty();
    }
}
