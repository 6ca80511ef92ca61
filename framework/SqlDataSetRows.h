#pragma once

#include "framework/SqlDataSet.h"
#include "framework/SqlDataSetRowValues.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <cstdlib>
#include <forward_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// Every row a dataset holds, in storage order, deleted ones included, each with its cached change:
// its status, when it was first changed (the order the changes are written in), the values it was
// read with and its bookmark.
//
// A row as read (or as last written) is kept packed, in blocks shared by many rows, and costs no
// allocation of its own; the values a change gives it are held as a list beside it until the
// change is written (commit) or dropped (revert).
class SqlDataSetRows
{
public:
    using Status = SqlDataSet::UpdateStatus;

    explicit SqlDataSetRows(int columns = 0) : m_columns(columns), m_packer(m_aside) {}
    SqlDataSetRows(const SqlDataSetRows &) = delete;
    SqlDataSetRows &operator=(const SqlDataSetRows &) = delete;

    int columns() const { return m_columns; }
    int size() const { return static_cast<int>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }

    // A row as read, at the end: its values, one per column in their order, go to the packer
    // beginRead() gives, then endRead() appends the row.
    SqlDataSetRowValues::Packer &beginRead();
    void endRead(quint64 id);
    // Gives back what reading needed only for the time of it.
    void squeeze();
    // A new row with every value null, inserted at storage index at.
    void insertNew(int at, quint64 id);

    SqlDataSetRowValues values(int row) const;
    QList<QVariant> list(int row) const { return values(row).toList(m_columns); }
    // The values the row was read with (or last written as); empty for a row added since.
    QList<QVariant> original(int row) const;
    Status status(int row) const { return static_cast<Status>(m_rows[row].status); }
    bool isDead(int row) const { return m_rows[row].dead; }
    quint64 id(int row) const { return m_rows[row].id; }
    quint64 changeOrder(int row) const;

    // The row's values as they now stand. order tells when the row's change began: a row as read
    // takes it as it becomes modified, a new row with its first values; a changed row keeps its own.
    void setValues(int row, QList<QVariant> values, quint64 order);
    // One value of the row, as setValues() with the others as they stand; false (nothing done)
    // when the row already holds it (compared as post() compares a row).
    bool setValue(int row, int column, const QVariant &value, quint64 order);
    void markDeleted(int row, quint64 order);
    // A new row dropped before it was written.
    void markDead(int row);
    // Back as read (a new row is dropped).
    void revert(int row);
    // The values as they stand become those the row was read with.
    void commit(int row);

    // The same rows read again: each row takes the bookmark of the row at its place in from
    // (which holds as many).
    void takeIds(const SqlDataSetRows &from);
    // Storage reordered: new row i is old row order[i].
    void reorder(const std::vector<int> &order);
    // Keeps only the rows for which keep[i] is true, in their order.
    void keepOnly(const std::vector<char> &keep);

private:
    struct Change
    {
        QList<QVariant> values; // as the row now stands, when it has values of its own
        quint64 order = 0;
    };
    // 16 bytes a row: the rare change lives in m_changes, found by the row's bookmark.
    struct Row
    {
        const char *packed = nullptr; // as read or last written; none for a row added here
        quint64 id : 59;
        quint64 status : 2;
        quint64 dead : 1;
        quint64 ownValues : 1; // m_changes holds the values the row now stands with
        Row() : id(0), status(0), dead(0), ownValues(0) {}
    };
    // Memory of a large page or more is mapped on its own, in pages the system may back by large
    // ones: filling a list of a million rows then takes a few hundred page faults instead of tens
    // of thousands, and what is given back goes back to the system at once.
    static void *allocate(size_t bytes);
    static void release(void *memory, size_t bytes);
    template <class T> struct Allocator
    {
        using value_type = T;
        Allocator() = default;
        template <class U> Allocator(const Allocator<U> &) {}
        T *allocate(size_t n) { return static_cast<T *>(SqlDataSetRows::allocate(n * sizeof(T))); }
        void deallocate(T *p, size_t n) { SqlDataSetRows::release(p, n * sizeof(T)); }
        bool operator==(const Allocator &) const { return true; }
    };
    struct Block
    {
        char *data = nullptr;
        size_t size = 0;
        Block(char *d, size_t s) : data(d), size(s) {}
        Block(Block &&other) noexcept : data(std::exchange(other.data, nullptr)), size(other.size) {}
        Block &operator=(Block &&) = delete;
        ~Block() { if (data) SqlDataSetRows::release(data, size); }
    };

    // The packer's run, copied into a block.
    const char *store();
    Change &changeOf(int row);
    void dropChange(int row);

    int m_columns = 0;
    std::vector<Row, Allocator<Row>> m_rows;
    std::unordered_map<quint64, Change> m_changes; // by bookmark
    // Blocks holding the packed rows; a block is not freed before the set is closed or reopened.
    std::vector<Block> m_blocks;
    size_t m_blockSize = 0;
    char *m_free = nullptr;
    size_t m_left = 0;
    std::forward_list<QVariant> m_aside;
    SqlDataSetRowValues::Packer m_packer; // the row being packed
};
