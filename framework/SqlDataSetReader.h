#pragma once

#include <QMetaType>
#include <QVariant>

#include <memory>
#include <vector>

#include "framework/SqlDataSetRowValues.h"

class QSqlQuery;
class SqlDataSetRows;
struct sqlite3_stmt;
struct pg_result;

// Reads an executed statement's rows into a dataset's row store, deciding the columns' types on
// the way: SQLite types a column by its declaration and an expression has none, so the first value
// read decides; a number column keeps numbers as numbers (PostgreSQL numeric may arrive as text).
//
// On SQLite it steps the driver's own statement and packs each value straight from the column,
// the value the driver would have made of it; on PostgreSQL it lets the driver fetch each row and
// packs the row's text as the driver would have converted it (numbers, texts, dates and
// time stamps of the driver's form; a time stamp read so needs no parsing into a local time and
// back). Elsewhere, and for a value of another kind, it reads the QVariant the driver gives.
// Either way a value reads back as the query gave it.
class SqlDataSetReader
{
public:
    // types: the columns' types as the statement declares them; read() settles the undecided.
    SqlDataSetReader(std::vector<QMetaType> &types, bool sqlite);

    // Every row of the query (positioned before its first row); each row takes the next id.
    // Throws AppError when the database fails half-way.
    std::unique_ptr<SqlDataSetRows> read(QSqlQuery &query, quint64 &nextRowId);

private:
    void readQuery(QSqlQuery &query, quint64 &nextRowId);
    void readStatement(sqlite3_stmt *statement, quint64 &nextRowId);
    // utf16: the driver read the row already, which left its texts as UTF-16: taken so, not
    // turned back into UTF-8.
    void readColumn(sqlite3_stmt *statement, int column, bool utf16);
    // How each column of a PostgreSQL result is read from its text (decided at the first row).
    enum class TextForm : char { Driver, Int, Integer, Double, Text, Date, Stamp };
    void decideTextForms(const QSqlQuery &query, const pg_result *result);
    // The value's text packed as the driver's value of it would be; false when the driver's value
    // must be read instead.
    bool readText(const pg_result *result, int row, int column);

    // The first value of an undecided column that is not null settles its type.
    void decide(int column, QMetaType type);
    void add(int column, QVariant value);
    // A time stamp or a date, as the text the database layer reads it as; false for another value.
    bool addStamp(int column, const QVariant &value);
    void addInteger(int column, qlonglong value);
    void addDouble(int column, double value);

    std::vector<QMetaType> &m_types;
    std::vector<char> m_undecided;
    std::vector<char> m_double; // a column of doubles: its numbers are read as doubles
    std::unique_ptr<SqlDataSetRows> m_rows;
    SqlDataSetRowValues::Packer *m_packer = nullptr; // the rows' own, the same for every row
    std::vector<TextForm> m_textForms; // PostgreSQL only
};
