/*
 * Turns an executed query into packed rows by one of two routes. read() steps the SQLite statement
 * itself when the driver's handle can be used, and otherwise loops over query.next(), taking
 * PostgreSQL values from their text where the column's form is known and the driver's QVariant
 * elsewhere. Each row is bracketed by beginRead() and endRead(), and its columns must be packed in
 * order, one value each. Column types are settled along the way in the caller's vector, and
 * m_double follows them, so numbers of any kind land in a double column as doubles.
 */
#include "framework/SqlDataSetReader.h"

#include "db/DatabaseError.h"
#include "db/SqlStatement.h"
#include "framework/FieldFormat.h"
#include "framework/SqlDataSetRows.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>

namespace {

// The statement the SQLite driver ran for the query, or none.
sqlite3_stmt *sqliteStatement(const QSqlQuery &query)
{
    // The query must not have been moved yet: readStatement() counts on the statement standing on
    // its first row.
    if (!query.result() || !query.isActive() || !query.isSelect() || query.at() != QSql::BeforeFirstRow)
        return nullptr;
    // The driver reads a fraction as a double under these policies only.
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    if (policy != QSql::LowPrecisionDouble && policy != QSql::HighPrecision)
        return nullptr;
    const QVariant handle = query.result()->handle();
    // The type name is checked before the cast, since another driver's handle is a different
    // pointer. The variant holds the pointer itself, hence the one dereference below.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// The result the PostgreSQL driver holds for the query's current row, or none.
const PGresult *postgresResult(const QSqlQuery &query)
{
    // Asked for again at each row, because a driver that fetches row by row holds a new result
    // each time.
    if (!query.result())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGresult*") != 0)
        return nullptr;
    return *static_cast<PGresult *const *>(handle.constData());
}

// Column types of PostgreSQL (pg_type oids) whose text the reader converts itself.
enum PostgresType : Oid {
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimestampOid = 1114,
    NumericOid = 1700,
};

// Whether text is a date ("yyyy-MM-dd") or a time stamp ("yyyy-MM-dd HH:mm:ss") in the form
// `pattern` shows, each 0 a digit.
bool hasForm(const char *text, int size, const char *pattern)
{
    // Length counts as well: "2024-05-06 07:08:09.5" has 21 characters against the pattern's 19,
    // so a stamp with a fraction is left to the driver.
    if (static_cast<size_t>(size) != qstrlen(pattern))
        return false;
    for (int i = 0; i < size; ++i) {
        if (pattern[i] == '0' ? text[i] < '0' || text[i] > '9' : text[i] != pattern[i])
            return false;
    }
    return true;
}

// A plain decimal number (no NaN nor infinity, which the driver spells its own way) read whole.
template <class T> bool parseNumber(const char *text, int size, T &value)
{
    // from_chars would accept "nan" and "infinity" for a double, so a digit is required first,
    // after an optional minus. Empty text fails here too.
    const char *digits = text[0] == '-' ? text + 1 : text;
    if (digits >= text + size || *digits < '0' || *digits > '9')
        return false;
    const auto [end, error] = std::from_chars(text, text + size, value);
    // Both a number too large for T and trailing characters, as in "12a", give false.
    return error == std::errc() && end == text + size;
}

// Writes n digits of value at to.
char *digits(char *to, int value, int n)
{
    // Filled from the right, which supplies leading zeros: 7 in two digits becomes "07". No
    // terminator is written; the place after the digits is returned.
    for (int i = n - 1; i >= 0; --i) {
        to[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return to + n;
}

bool isDoubleType(const QMetaType &type)
{
    return type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

} // namespace

// types is kept by reference, so what decide() settles reaches the caller's vector, which must
// outlive the reader.
SqlDataSetReader::SqlDataSetReader(std::vector<QMetaType> &types, bool sqlite)
    : m_types(types), m_undecided(types.size(), 0), m_double(types.size(), 0)
{
    for (size_t i = 0; i < types.size(); ++i) {
        // A SQLite column declared as text, or with no type, can still hold numbers, so its first
        // value decides. Other databases keep the declared type.
        m_undecided[i] = sqlite && (types[i].id() == QMetaType::QString || !types[i].isValid());
        m_double[i] = isDoubleType(types[i]);
    }
}

std::unique_ptr<SqlDataSetRows> SqlDataSetReader::read(QSqlQuery &query, quint64 &nextRowId)
{
    const int columns = static_cast<int>(m_types.size());
    m_rows = std::make_unique<SqlDataSetRows>(columns);
    // Taken before any value is added, since the add functions write through this pointer. It
    // points into m_rows and so belongs to this read only.
    m_packer = &m_rows->beginRead();
    sqlite3_stmt *statement = sqliteStatement(query);
    // A different column count would shift values between columns, so such a statement is read
    // through the driver.
    if (statement && sqlite3_column_count(statement) == columns)
        readStatement(statement, nextRowId);
    else
        readQuery(query, nextRowId);
    m_rows->squeeze();
    return std::move(m_rows);
}

void SqlDataSetReader::readQuery(QSqlQuery &query, quint64 &nextRowId)
{
    const int columns = static_cast<int>(m_types.size());
    bool first = true;
    while (query.next()) {
        m_rows->beginRead();
        const PGresult *result = postgresResult(query);
        // The forms need a result to look at, so they are decided with the first row and reused
        // for the rest.
        if (result && first)
            decideTextForms(query, result);
        first = false;
        // As the driver reads it: a result of one row when it fetches row by row.
        const int row = query.isForwardOnly() ? 0 : query.at();
        for (int i = 0; i < columns; ++i) {
            // The fallback works column by column. It relies on readText() packing nothing when it
            // returns false; otherwise this column would hold two values and the later ones would
            // shift.
            if (!result || !readText(result, row, i))
                add(i, query.value(i));
        }
        // Incremented before use: a counter at 10 gives the first row 11, and ends on the last id
        // given.
        m_rows->endRead(++nextRowId);
    }
    // next() returns false both at the end and on a failure; only the error tells them apart.
    if (query.lastError().isValid()) {
        const bool postgres = query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
        throw DatabaseError::from(query.lastError(), postgres);
    }
}

void SqlDataSetReader::readStatement(sqlite3_stmt *statement, quint64 &nextRowId)
{
    // Running the query, the driver stepped to the first row and holds its values: the
    // statement still stands on it. Once done it is reset, as the driver leaves it.
    const int columns = static_cast<int>(m_types.size());
    if (!sqlite3_stmt_busy(statement))
        return; // no row
    int result = SQLITE_ROW;
    // The body runs before the first step, because stepping first would lose the row the statement
    // already stands on.
    for (bool first = true; result == SQLITE_ROW; result = sqlite3_step(statement), first = false) {
        m_rows->beginRead();
        for (int i = 0; i < columns; ++i)
            readColumn(statement, i, first);
        m_rows->endRead(++nextRowId);
    }
    if (result == SQLITE_DONE) {
        sqlite3_reset(statement);
        return;
    }
    // Message and code are read before the reset, since later calls on the connection may change
    // them.
    const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)));
    const int code = sqlite3_extended_errcode(sqlite3_db_handle(statement));
    sqlite3_reset(statement);
    throw DatabaseError::from(QSqlError(QStringLiteral("Unable to fetch row"), message, QSqlError::StatementError,
                                        QString::number(code)),
                              false);
}

void SqlDataSetReader::readColumn(sqlite3_stmt *statement, int column, bool utf16)
{
    // The driver's value of each storage class: a qlonglong, a double, a null QString, a
    // QByteArray, a QString.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        addInteger(column, sqlite3_column_int64(statement, column));
        return;
    case SQLITE_FLOAT:
        addDouble(column, sqlite3_column_double(statement, column));
        return;
    case SQLITE_NULL:
        // A null does not settle an undecided column; a later value will.
        m_packer->addNull(QMetaType::QString);
        return;
    case SQLITE_BLOB:
        // The bytes are copied, because SQLite's pointer is good only until the statement moves
        // on.
        add(column, QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                               sqlite3_column_bytes(statement, column)));
        return;
    default:
        break;
    }
    // Text in a double column skips both quick paths and reaches add() at the end, which turns it
    // into a number.
    if (!m_double[column] && utf16) {
        const auto *text16 = static_cast<const char16_t *>(sqlite3_column_text16(statement, column));
        if (text16) {
            // SQLite counts bytes and the view counts units: 10 bytes are 5 units. The text is
            // asked for before its length, as the call may convert it.
            m_packer->addText(QStringView(text16, sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(char16_t))));
            if (m_undecided[column])
                decide(column, QMetaType(QMetaType::QString));
            return;
        }
    }
    if (!m_double[column]) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        // addUtf8() refuses malformed text without packing any of it, and the UTF-16 conversion
        // below then supplies the value.
        if (text && m_packer->addUtf8(text, sqlite3_column_bytes(statement, column))) {
            if (m_undecided[column])
                decide(column, QMetaType(QMetaType::QString));
            return;
        }
    }
    const auto *text16 = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
    add(column, QString(text16, sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar))));
}

void SqlDataSetReader::decideTextForms(const QSqlQuery &query, const PGresult *result)
{
    // Only where the driver's type of the column is the one it gives values of that oid, and a
    // numeric column as a double (the driver gives text under HighPrecision, which is then read
    // as the double too).
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    const bool numericAsDouble = policy == QSql::LowPrecisionDouble || policy == QSql::HighPrecision;
    const int columns = static_cast<int>(m_types.size());
    // Every column starts with the driver's form, so the early return below leaves a complete
    // vector for readText().
    m_textForms.assign(columns, TextForm::Driver);
    if (PQnfields(result) != columns)
        return;
    for (int i = 0; i < columns; ++i) {
        TextForm form = TextForm::Driver;
        QMetaType::Type type = QMetaType::UnknownType;
        switch (PQftype(result, i)) {
        case Int2Oid:
        case Int4Oid:
            form = TextForm::Int;
            type = QMetaType::Int;
            break;
        case Int8Oid:
            form = TextForm::Integer;
            type = QMetaType::LongLong;
            break;
        case Float4Oid:
        case Float8Oid:
            form = TextForm::Double;
            type = QMetaType::Double;
            break;
        case NumericOid:
            // Under the other precision policies a numeric is not wanted as a double, so the
            // driver's own value is used.
            form = numericAsDouble ? TextForm::Double : TextForm::Driver;
            type = QMetaType::Double;
            break;
        case NameOid:
        case TextOid:
        case BpcharOid:
        case VarcharOid:
            form = TextForm::Text;
            type = QMetaType::QString;
            break;
        case DateOid:
            form = TextForm::Date;
            type = QMetaType::QDate;
            break;
        case TimestampOid:
            form = TextForm::Stamp;
            type = QMetaType::QDateTime;
            break;
        default:
            break;
        }
        if (m_types[i].id() == type && (form != TextForm::Double || m_double[i]))
            m_textForms[i] = form;
    }
}

bool SqlDataSetReader::readText(const PGresult *result, int row, int column)
{
    const TextForm form = m_textForms[column];
    if (form == TextForm::Driver)
        return false;
    if (PQgetisnull(result, row, column)) {
        m_packer->addNull(m_types[column].id()); // the driver's null of the column's type
        return true;
    }
    const char *text = PQgetvalue(result, row, column);
    const int size = PQgetlength(result, row, column);
    switch (form) {
    case TextForm::Int: {
        int value = 0;
        if (!parseNumber(text, size, value))
            return false;
        // Added as an int rather than through addInteger(), which would read back as a qlonglong.
        m_packer->add(QVariant(value));
        return true;
    }
    case TextForm::Integer: {
        // The driver's value: a qlonglong when negative, else a qulonglong.
        if (text[0] == '-') {
            qlonglong value = 0;
            if (!parseNumber(text, size, value))
                return false;
            m_packer->add(QVariant(value));
        } else {
            // "42" becomes a qulonglong and "-42" a qlonglong. The packer has no tag for the
            // unsigned type, so Packer::add() keeps that value aside.
            qulonglong value = 0;
            if (!parseNumber(text, size, value))
                return false;
            m_packer->add(QVariant(value));
        }
        return true;
    }
    case TextForm::Double: {
        double value = 0;
        if (!parseNumber(text, size, value))
            return false;
        m_packer->addDouble(value);
        return true;
    }
    case TextForm::Text:
        return m_packer->addUtf8(text, size);
    case TextForm::Date:
        // The text SqlStatement::fromDatabase makes of the driver's date.
        if (!hasForm(text, size, "0000-00-00"))
            return false;
        // Already in the packer's date form, so it is stored as a packed date and not as
        // characters.
        m_packer->addAscii(text, size);
        return true;
    case TextForm::Stamp:
        if (!hasForm(text, size, "0000-00-00 00:00:00"))
            return false;
        m_packer->addAscii(text, size);
        return true;
    case TextForm::Driver:
        break;
    }
    return false;
}

// Integer types widen to qlonglong and other numbers to double, so a column declared as text
// becomes a number column if its first value is 5. For any other value a declared type stays, and
// only a missing one is filled in. The choice is made once: a later fraction in an integer column
// is packed as a double without changing the column's type.
void SqlDataSetReader::decide(int column, QMetaType type)
{
    m_undecided[column] = 0;
    if (FieldFormat::isNumericType(type.id()))
        m_types[column] = QMetaType(FieldFormat::isIntegerType(type.id()) ? QMetaType::LongLong : QMetaType::Double);
    else if (!m_types[column].isValid())
        m_types[column] = type;
    // Refreshed at once, because the callers test m_double for the same value right after this.
    m_double[column] = isDoubleType(m_types[column]);
}

void SqlDataSetReader::add(int column, QVariant value)
{
    // Dates and stamps are tried first, to spare them the conversion below.
    if (addStamp(column, value))
        return;
    value = SqlStatement::fromDatabase(value);
    if (!value.isNull()) {
        if (m_undecided[column])
            decide(column, value.metaType());
        // In a double column the text "12.50" is stored as 12.5. This comes after decide(), which
        // may just have made it such a column.
        if (value.typeId() != QMetaType::Double && m_double[column])
            value = QVariant(value.toDouble());
    }
    m_packer->add(value);
}

void SqlDataSetReader::addInteger(int column, qlonglong value)
{
    if (m_undecided[column])
        decide(column, QMetaType(QMetaType::LongLong));
    // Keeps a double column uniform: the integer 5 is packed as 5.0.
    if (m_double[column])
        m_packer->addDouble(static_cast<double>(value));
    else
        m_packer->addInteger(value);
}

void SqlDataSetReader::addDouble(int column, double value)
{
    if (m_undecided[column])
        decide(column, QMetaType(QMetaType::Double));
    m_packer->addDouble(value);
}

bool SqlDataSetReader::addStamp(int column, const QVariant &value)
{
    // The text SqlStatement::fromDatabase makes of a time stamp or a date, written here without
    // its format's parsing and passed on as the packed stamp it becomes.
    QDate date;
    // Stays invalid for a plain date, and so the time part is left out below.
    QTime time;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime stamp = *static_cast<const QDateTime *>(value.constData());
        if (!stamp.isValid())
            return false;
        date = stamp.date();
        time = stamp.time();
    } else if (value.typeId() == QMetaType::QDate) {
        date = *static_cast<const QDate *>(value.constData());
    } else {
        return false;
    }
    // The text has four places for the year; other years return false and go through
    // SqlStatement::fromDatabase() in add().
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return false;
    // Exactly "yyyy-MM-dd HH:mm:ss", with no terminator; the length passed on is the distance
    // written, 10 for a date alone.
    char text[19];
    char *to = digits(text, date.year(), 4);
    *to++ = '-';
    to = digits(to, date.month(), 2);
    *to++ = '-';
    to = digits(to, date.day(), 2);
    if (time.isValid()) {
        *to++ = ' ';
        to = digits(to, time.hour(), 2);
        *to++ = ':';
        to = digits(to, time.minute(), 2);
        *to++ = ':';
        to = digits(to, time.second(), 2);
    }
    if (m_undecided[column])
        decide(column, QMetaType(QMetaType::QString));
    m_packer->addAscii(text, to - text);
    return true;
}
