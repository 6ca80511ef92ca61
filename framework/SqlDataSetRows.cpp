/*
 * Reading goes through beginRead(), the packer and endRead(), where store() copies the packed run
 * into a block and the row keeps a pointer to it. Edits leave those bytes alone: they put a list
 * of values in m_changes under the row's id, and ownValues decides which of the two values() hands
 * out. commit() packs that list into new block space, while revert() on a row that was read drops
 * it, so the packed bytes show again. As changes are found by id, sorting the rows moves neither
 * bytes nor changes.
 */
#include "framework/SqlDataSetRows.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The size of a large page, and of the largest block rows are packed into.
constexpr size_t kLargePage = 2 * 1024 * 1024;
// The first block: a small list (a document's rows) takes no more than this. It stays below the
// size from which the C library's allocator tidies up its small free chunks at every request.
constexpr size_t kFirstBlock = 960;
// Room for the rows of a small list, taken at the first row.
constexpr size_t kFirstRows = 16;

size_t mappedSize(size_t bytes)
{
    // Rounds up to whole large pages: 3,000,000 bytes become 4,194,304, two pages.
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

} // namespace

void *SqlDataSetRows::allocate(size_t bytes)
{
    if (bytes < kLargePage) {
        void *memory = std::malloc(bytes);
        if (!memory)
            throw std::bad_alloc();
        return memory;
    }
    // Mapped with a large page to spare, then trimmed to start on a large page's boundary.
    const size_t size = mappedSize(bytes);
    void *mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char *start = static_cast<char *>(mapped);
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<quintptr>(start) + kLargePage - 1) / kLargePage
                                             * kLargePage);
    if (aligned > start)
        munmap(start, static_cast<size_t>(aligned - start));
    // The cut at the front and this one add up to one large page; if start was already aligned,
    // the whole spare page goes here.
    const size_t tail = static_cast<size_t>(start + size + kLargePage - (aligned + size));
    if (tail > 0)
        munmap(aligned + size, tail);
    madvise(aligned, size, MADV_HUGEPAGE); // advice only: without it the pages are small
    return aligned;
}

// bytes must be the figure given to allocate(): it alone tells malloc memory from a mapping, and
// the mapping's length is worked out from it again.
void SqlDataSetRows::release(void *memory, size_t bytes)
{
    if (bytes < kLargePage)
        std::free(memory);
    else
        munmap(memory, mappedSize(bytes));
}

const char *SqlDataSetRows::store()
{
    const size_t size = static_cast<size_t>(m_packer.size());
    if (size > m_left) {
        // Each block twice the one before, up to a large page: the waste stays a fraction of what
        // the rows hold.
        m_blockSize = m_blockSize == 0 ? kFirstBlock : std::min(m_blockSize * 2, kLargePage);
        // Sizes run 960, 1,920, 3,840 and so on; a row larger than the current step gets a block
        // of exactly its own size. Whatever was left in the previous block is not used again.
        const size_t blockSize = std::max(m_blockSize, size);
        m_blocks.emplace_back(static_cast<char *>(allocate(blockSize)), blockSize);
        m_free = m_blocks.back().data;
        m_left = blockSize;
    }
    char *at = m_free;
    std::memcpy(at, m_packer.data(), size);
    m_free += size;
    m_left -= size;
    return at;
}

// commit() packs with the same packer, so it must not run between this call and endRead(), or the
// row's run is lost.
SqlDataSetRowValues::Packer &SqlDataSetRows::beginRead()
{
    m_packer.clear();
    return m_packer;
}

void SqlDataSetRows::endRead(quint64 id)
{
    if (m_rows.capacity() == 0)
        m_rows.reserve(kFirstRows);
    Row &row = m_rows.emplace_back();
    row.packed = store();
    row.id = id;
}

void SqlDataSetRows::squeeze()
{
    m_packer.release();
}

// The id must fit in 59 bits, as the row keeps no more while m_changes is keyed by the full
// number. The change's order stays 0, which marks a new row that has not yet been given values.
void SqlDataSetRows::insertNew(int at, quint64 id)
{
    Row row;
    row.id = id;
    row.status = static_cast<quint64>(Status::Inserted);
    row.ownValues = 1;
    m_changes[id].values = QList<QVariant>(m_columns);
    m_rows.insert(m_rows.begin() + at, row);
}

SqlDataSetRowValues SqlDataSetRows::values(int row) const
{
    const Row &r = m_rows[row];
    // The result points into m_changes, so it must not be used once the row's change is dropped.
    if (r.ownValues)
        return SqlDataSetRowValues(&m_changes.find(r.id)->second.values);
    return SqlDataSetRowValues(r.packed);
}

QList<QVariant> SqlDataSetRows::original(int row) const
{
    const Row &r = m_rows[row];
    return r.packed ? SqlDataSetRowValues(r.packed).toList(m_columns) : QList<QVariant>();
}

quint64 SqlDataSetRows::changeOrder(int row) const
{
    const auto found = m_changes.find(m_rows[row].id);
    return found == m_changes.end() ? 0 : found->second.order;
}

SqlDataSetRows::Change &SqlDataSetRows::changeOf(int row)
{
    return m_changes[m_rows[row].id];
}

void SqlDataSetRows::dropChange(int row)
{
    Row &r = m_rows[row];
    m_changes.erase(r.id);
    r.ownValues = 0;
    r.status = static_cast<quint64>(Status::Unmodified);
}

void SqlDataSetRows::setValues(int row, QList<QVariant> values, quint64 order)
{
    Change &change = changeOf(row);
    Row &r = m_rows[row];
    if (status(row) == Status::Unmodified) {
        r.status = static_cast<quint64>(Status::Modified);
        change.order = order;
    } else if (change.order == 0) {
        // Reached with order 0 by a new row getting its first values; a row modified earlier keeps
        // the order it has.
        change.order = order;
    }
    change.values = std::move(values);
    r.ownValues = 1;
}

bool SqlDataSetRows::setValue(int row, int column, const QVariant &value, quint64 order)
{
    const QVariant held = values(row).at(column);
    // Two nulls count as equal whatever their types, but null and 0 differ, so replacing null with
    // 0 is a change.
    if (held.isNull() || value.isNull() ? held.isNull() == value.isNull() : held == value)
        return false;
    if (m_rows[row].ownValues) {
        Change &change = changeOf(row);
        if (change.order == 0)
            change.order = order;
        change.values[column] = value;
        return true;
    }
    QList<QVariant> changed = list(row);
    changed[column] = value;
    setValues(row, std::move(changed), order);
    return true;
}

void SqlDataSetRows::markDeleted(int row, quint64 order)
{
    // Replaces an earlier order: a row modified at 3 and deleted at 7 is written at 7.
    changeOf(row).order = order;
    m_rows[row].status = static_cast<quint64>(Status::Deleted);
}

void SqlDataSetRows::markDead(int row)
{
    m_rows[row].dead = 1;
}

void SqlDataSetRows::revert(int row)
{
    // A new row has no packed values to return to, so it is only flagged, and its row and change
    // stay until keepOnly() leaves them out.
    if (status(row) == Status::Inserted)
        m_rows[row].dead = 1;
    else
        dropChange(row);
}

void SqlDataSetRows::commit(int row)
{
    Row &r = m_rows[row];
    if (r.ownValues) {
        m_packer.clear();
        for (const QVariant &value : std::as_const(m_changes.find(r.id)->second.values))
            m_packer.add(value);
        // Must come before dropChange(), which erases the list just packed.
        r.packed = store();
    }
    dropChange(row);
}

void SqlDataSetRows::takeIds(const SqlDataSetRows &from)
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].id = from.m_rows[i].id;
}

void SqlDataSetRows::reorder(const std::vector<int> &order)
{
    std::vector<Row, Allocator<Row>> sorted;
    sorted.reserve(m_rows.size());
    // order must name each row once: a row left out would vanish while its change stayed in
    // m_changes.
    for (const int from : order)
        sorted.push_back(m_rows[from]);
    m_rows = std::move(sorted);
}

void SqlDataSetRows::keepOnly(const std::vector<char> &keep)
{
    // Compacts in place, to never passing from: with keep 1, 0, 1 the third row moves to index 1
    // and the second row's change is erased.
    size_t to = 0;
    for (size_t from = 0; from < m_rows.size(); ++from) {
        if (keep[from])
            m_rows[to++] = m_rows[from];
        else
            m_changes.erase(m_rows[from].id);
    }
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(to), m_rows.end());
}
