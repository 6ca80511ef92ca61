#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>
#include <QVariant>

#include <forward_list>
#include <functional>
#include <memory>

// The data field values of one row of a dataset, as the dataset reads them: packed, as the row
// was read, or an ordinary list once the row is being changed or was added in memory.
//
// Packed, a row is one run of bytes holding each value's type and content: a whole number or a
// fraction of four decimals within ±214,748 costs 5 bytes (other numbers 9), a text 2 plus its
// characters (one byte each when they all fit in Latin-1; 5 plus them from 256 characters on),
// a text written as a date "yyyy-MM-dd" 4, as a time stamp "yyyy-MM-dd HH:mm:ss" 6 (8 with
// ".zzz"), where a list of QVariant costs 32 bytes a value plus a block per text. A value of
// another type is kept aside, whole, and the run holds where.
class SqlDataSetRowValues
{
public:
    SqlDataSetRowValues() = default;
    explicit SqlDataSetRowValues(const QList<QVariant> *list) : m_list(list) {}
    explicit SqlDataSetRowValues(const char *packed) : m_packed(packed) {}

    // The value of data field index (null past the row's end).
    QVariant at(int index) const;
    // The first count values as an ordinary list.
    QList<QVariant> toList(int count) const;
    // Whether the first count values of both rows are the same by `same` (given this row's value
    // and the other's). Two nulls are the same whatever their type, and so are values packed
    // alike (the same bytes, the same whole number): only the others are made into QVariants
    // and compared by `same`.
    bool sameAs(const SqlDataSetRowValues &other, int count,
                const std::function<bool(const QVariant &, const QVariant &)> &same) const;

    // Appends values in their packed form to a run; each reads back as the QVariant it stands for.
    class Packer
    {
    public:
        // Values of types without a packed form go into aside, which must live as long as the
        // packed rows (its elements never move; a list that holds none allocates nothing).
        explicit Packer(std::forward_list<QVariant> &aside) : m_aside(aside) {}

        // Starts a new run (the buffer is kept for the next).
        void clear() { m_size = 0; }
        // Gives the buffer back.
        void release();
        const char *data() const { return m_buffer.get(); }
        qsizetype size() const { return m_size; }

        void add(const QVariant &value);
        // A null value of that type.
        void addNull(int typeId);
        // A qlonglong.
        void addInteger(qlonglong value);
        void addDouble(double value);
        void addText(QStringView text);
        // A text of characters below 128 only (each byte one character).
        void addAscii(const char *text, qsizetype size);
        // A text in UTF-8; false, and nothing added, when it is not well-formed UTF-8.
        bool addUtf8(const char *text, qsizetype size);

    private:
        // count bytes at the end of the run, to be written.
        char *room(qsizetype count)
        {
            if (m_capacity - m_size < count)
                grow(count);
            char *at = m_buffer.get() + m_size;
            m_size += count;
            return at;
        }
        void grow(qsizetype count);
        void putLength(char shortTag, char longTag, qsizetype size);
        // A date or time stamp as the database layer writes it, as a number; false for other text.
        template <class C> bool putStamp(const C *text, qsizetype size);

        std::unique_ptr<char[]> m_buffer;
        qsizetype m_size = 0;
        qsizetype m_capacity = 0;
        std::forward_list<QVariant> &m_aside;
    };

private:
    const QList<QVariant> *m_list = nullptr;
    const char *m_packed = nullptr;
};
