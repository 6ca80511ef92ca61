#include "framework/SqlDataSet.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/FieldFormat.h"
#include "framework/Session.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool sameValues(const QList<QVariant> &a, const QList<QVariant> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameValue(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

QString paramKey(const QString &name)
{
    return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
}

} // namespace

// A row as read is kept packed: one block holding each value's type and bytes, wrapped as the
// only element of the row's list. A list of QVariant costs 32 bytes a value plus a block per
// text; packed, a number costs 9 bytes and a text 5 plus its characters (one byte each when they
// all fit in Latin-1), in one allocation. The row is unpacked into an ordinary list when it is
// first edited; rows added in memory are never packed.
struct SqlDataSetPackedRow
{
    QByteArray bytes;
};
// Held inside the QVariant itself, without a block of its own.
Q_DECLARE_TYPEINFO(SqlDataSetPackedRow, Q_RELOCATABLE_TYPE);

namespace {

enum PackTag : char { PackNull, PackLongLong, PackInt, PackDouble, PackLatin1, PackUtf16, PackBool, PackNullText };

bool isPacked(const QList<QVariant> &values)
{
    return values.size() == 1 && values.constFirst().metaType() == QMetaType::fromType<SqlDataSetPackedRow>();
}

const QByteArray &packedBytes(const QList<QVariant> &values)
{
    return static_cast<const SqlDataSetPackedRow *>(values.constFirst().constData())->bytes;
}

template <class T> void put(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <class T> T take(const char *&at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

bool fitsLatin1(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

// False when the value is of a type the block does not hold (the row then stays a list).
bool pack(QByteArray &out, const QVariant &value)
{
    if (value.isNull()) {
        out.append(PackNull);
        put<int>(out, value.typeId());
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
        out.append(PackLongLong);
        put<qlonglong>(out, value.toLongLong());
        return true;
    case QMetaType::Int:
        out.append(PackInt);
        put<int>(out, value.toInt());
        return true;
    case QMetaType::Double:
        out.append(PackDouble);
        put<double>(out, value.toDouble());
        return true;
    case QMetaType::Bool:
        out.append(PackBool);
        out.append(value.toBool() ? char(1) : char(0));
        return true;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (text.isNull()) {
            out.append(PackNullText);
            return true;
        }
        const int size = static_cast<int>(text.size());
        if (fitsLatin1(text)) {
            out.append(PackLatin1);
            put<int>(out, size);
            const qsizetype at = out.size();
            out.resize(at + size);
            char *to = out.data() + at;
            for (const QChar c : text)
                *to++ = static_cast<char>(c.unicode());
        } else {
            out.append(PackUtf16);
            put<int>(out, size);
            out.append(reinterpret_cast<const char *>(text.constData()), size * qsizetype(sizeof(QChar)));
        }
        return true;
    }
    default:
        return false;
    }
}

QVariant unpackOne(const char *&at)
{
    switch (*at++) {
    case PackNull:
        return QVariant(QMetaType(take<int>(at)));
    case PackLongLong:
        return QVariant(take<qlonglong>(at));
    case PackInt:
        return QVariant(take<int>(at));
    case PackDouble:
        return QVariant(take<double>(at));
    case PackBool:
        return QVariant(*at++ != 0);
    case PackNullText:
        return QVariant(QString());
    case PackLatin1: {
        const int size = take<int>(at);
        QString text = QString::fromLatin1(at, size);
        at += size;
        return QVariant(std::move(text));
    }
    case PackUtf16: {
        const int size = take<int>(at);
        QString text(reinterpret_cast<const QChar *>(at), size);
        at += size * qsizetype(sizeof(QChar));
        return QVariant(std::move(text));
    }
    }
    return {};
}

void skipOne(const char *&at)
{
    switch (*at++) {
    case PackNull:
    case PackInt:
        at += sizeof(int);
        break;
    case PackLongLong:
    case PackDouble:
        at += 8;
        break;
    case PackBool:
        at += 1;
        break;
    case PackNullText:
        break;
    case PackLatin1:
        at += take<int>(at);
        break;
    case PackUtf16:
        at += take<int>(at) * qsizetype(sizeof(QChar));
        break;
    }
}

QVariant unpackField(const QList<QVariant> &values, int index)
{
    const char *at = packedBytes(values).constData();
    for (int i = 0; i < index; ++i)
        skipOne(at);
    return unpackOne(at);
}

// The row's values as an ordinary list, unpacked for good: the row is about to change.
QList<QVariant> &unpacked(QList<QVariant> &values, int count)
{
    if (isPacked(values)) {
        QList<QVariant> list;
        list.reserve(count);
        const char *at = packedBytes(values).constData();
        for (int i = 0; i < count; ++i)
            list.append(unpackOne(at));
        values = std::move(list);
    }
    return values;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QVariant SqlDataSet::Row::value(const QString &field) const
{
    return m_set->fieldValue(m_storage, *m_values, m_set->resolveField(field));
}

QVariant SqlDataSet::Row::value(int fieldIndex) const
{
    return m_set->fieldValue(m_storage, *m_values, fieldIndex);
}

SqlDataSet::SqlDataSet(QObject *parent)
    : QObject(parent)
{
}

SqlDataSet::~SqlDataSet()
{
    for (ExtraField &extra : m_extra) {
        for (const QMetaObject::Connection &c : std::as_const(extra.connections))
            disconnect(c);
    }
    for (const QMetaObject::Connection &c : std::as_const(m_masterConnections))
        disconnect(c);
}

QString SqlDataSet::keyText(const QVariant &key)
{
    if (key.typeId() == QMetaType::Double) {
        const double d = key.toDouble();
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
    }
    return key.toString();
}

QString SqlDataSet::describe() const
{
    return objectName().isEmpty() ? QStringLiteral("数据集") : objectName();
}

// --- statement and opening ---------------------------------------------------------------------

void SqlDataSet::setConnectionName(const QString &name)
{
    m_connectionName = name;
}

QString SqlDataSet::effectiveConnectionName() const
{
    return m_connectionName.isEmpty() ? Session::dbconn() : m_connectionName;
}

void SqlDataSet::setSql(const QString &sql)
{
    m_sql = sql;
}

void SqlDataSet::setParam(const QString &name, const QVariant &value)
{
    const QString key = paramKey(name);
    for (auto it = m_params.begin(); it != m_params.end();) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            it = m_params.erase(it);
        else
            ++it;
    }
    m_params.insert(key, value);
}

QVariant SqlDataSet::param(const QString &name) const
{
    const QString key = paramKey(name);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

void SqlDataSet::clearParams()
{
    m_params.clear();
}

void SqlDataSet::open()
{
    // Read first, swap afterwards: the views see one reset, and a failure leaves the set closed.
    const QString connection = effectiveConnectionName();
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    std::unique_ptr<SqlStatement> statement;
    QSqlQuery *result = nullptr;
    try {
        if (!db.isValid())
            throw AppError(QStringLiteral("数据库连接 %1 不存在").arg(connection));
        statement = std::make_unique<SqlStatement>(db, m_sql);
        // Parameter names match whatever their case, as the placeholders' spelling may differ.
        QVariantMap params;
        for (const QString &name : UpdateStatements::placeholdersOf(m_sql)) {
            for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                    params.insert(name, it.value());
                    break;
                }
            }
        }
        result = &statement->exec(params);
    } catch (...) {
        close();
        throw;
    }
    QSqlQuery &query = *result;
    const QSqlRecord record = query.record();
    std::vector<FieldDef> fields;
    fields.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        fields.push_back({record.fieldName(i), record.field(i).metaType()});

    // SQLite types a column by its declaration, and an expression has none: the first value read
    // decides. PostgreSQL numeric may arrive as text: a number column keeps numbers as numbers.
    const bool sqlite = db.driverName().startsWith(QLatin1String("QSQLITE"));
    const int columns = record.count();
    std::vector<char> undecided(columns, 0);
    for (int i = 0; i < columns; ++i)
        undecided[i] = sqlite && (fields[i].type.id() == QMetaType::QString || !fields[i].type.isValid());
    const auto isDouble = [&](int i) {
        return fields[i].type.id() == QMetaType::Double || fields[i].type.id() == QMetaType::Float;
    };
    std::vector<RowData> rows;
    QList<QVariant> values(columns);
    QByteArray scratch;
    while (query.next()) {
        RowData row;
        row.id = ++m_nextRowId;
        scratch.clear();
        bool packable = true;
        for (int i = 0; i < columns; ++i) {
            QVariant v = SqlStatement::fromDatabase(query.value(i));
            if (undecided[i] && !v.isNull()) {
                undecided[i] = 0;
                if (FieldFormat::isNumericType(v.typeId()))
                    fields[i].type = QMetaType(FieldFormat::isIntegerType(v.typeId()) ? QMetaType::LongLong
                                                                                    : QMetaType::Double);
                else if (!fields[i].type.isValid())
                    fields[i].type = v.metaType();
            }
            if (!v.isNull() && v.typeId() != QMetaType::Double && isDouble(i))
                v = QVariant(v.toDouble());
            if (packable)
                packable = pack(scratch, v);
            values[i] = std::move(v);
        }
        if (packable && columns > 0)
            row.values = {QVariant::fromValue(SqlDataSetPackedRow{QByteArray(scratch.constData(), scratch.size())})};
        else
            row.values = values;
        rows.push_back(std::move(row));
    }
    rows.shrink_to_fit();

    const State before = m_state;
    resetContent([&] {
        m_fields = std::move(fields);
        m_rows = std::move(rows);
        m_buffer.clear();
        m_editStorage = -1;
        m_modified = false;
        m_changeSeq = 0;
        rebuildFieldIndex();
        sortRows();
        rebuildVisible();
        m_current = m_visible.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visible.empty();
        m_state = State::Browse;
    });
    if (before != State::Browse)
        emit stateChanged(m_state);
    if (live())
        emit currentChanged(m_current);
}

void SqlDataSet::close()
{
    if (m_state == State::Inactive && m_rows.empty() && m_fields.empty())
        return;
    resetContent([&] {
        m_state = State::Inactive;
        m_fields.clear();
        m_rows.clear();
        m_visible.clear();
        m_buffer.clear();
        m_editStorage = -1;
        m_modified = false;
        m_current = -1;
        m_bof = m_eof = true;
        rebuildFieldIndex();
    });
    emit stateChanged(m_state);
    if (live())
        emit currentChanged(-1);
}

void SqlDataSet::resetContent(const std::function<void()> &change)
{
    if (live())
        emit aboutToReset();
    change();
    m_lookupIndex.clear();
    if (live())
        emit reset();
}

// --- fields ------------------------------------------------------------------------------------

void SqlDataSet::rebuildFieldIndex()
{
    m_fieldIndex.clear();
    const int count = fieldCount();
    for (int i = count - 1; i >= 0; --i) // the first of equal names wins
        m_fieldIndex.insert(fieldName(i).toLower(), i);
}

int SqlDataSet::fieldCount() const
{
    return dataFieldCount() + static_cast<int>(m_extra.size());
}

QString SqlDataSet::fieldName(int index) const
{
    if (index < 0 || index >= fieldCount())
        return {};
    return index < dataFieldCount() ? m_fields[index].name : m_extra[index - dataFieldCount()].name;
}

int SqlDataSet::fieldIndex(const QString &field) const
{
    return m_fieldIndex.value(field.toLower(), -1);
}

int SqlDataSet::resolveField(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw AppError(QStringLiteral("%1: 字段 %2 不存在").arg(describe(), field));
    return index;
}

QMetaType SqlDataSet::fieldType(int index) const
{
    if (index < 0 || index >= fieldCount())
        return {};
    return index < dataFieldCount() ? m_fields[index].type : m_extra[index - dataFieldCount()].type;
}

SqlDataSet::FieldKind SqlDataSet::fieldKind(int index) const
{
    if (index < dataFieldCount())
        return FieldKind::Data;
    return m_extra[index - dataFieldCount()].kind;
}

bool SqlDataSet::isNumericField(int index) const
{
    return FieldFormat::isNumericType(fieldType(index).id());
}

void SqlDataSet::setDisplayFormat(const QString &field, const QString &format)
{
    m_formats.insert(field.toLower(), format);
    if (live() && isOpen())
        emit valueChanged(-1, field);
}

QString SqlDataSet::displayFormat(const QString &field) const
{
    return m_formats.value(field.toLower());
}

void SqlDataSet::setDisplayLabel(const QString &field, const QString &label)
{
    m_labels.insert(field.toLower(), label);
}

void SqlDataSet::setFieldReadOnly(const QString &field, bool readOnly)
{
    if (readOnly)
        m_readOnlyFields.insert(field.toLower());
    else
        m_readOnlyFields.remove(field.toLower());
}

bool SqlDataSet::isFieldReadOnly(const QString &field) const
{
    if (m_readOnlyFields.contains(field.toLower()))
        return true;
    const int index = fieldIndex(field);
    return index >= 0 && fieldKind(index) != FieldKind::Data;
}

QString SqlDataSet::displayLabel(const QString &field) const
{
    const QString label = m_labels.value(field.toLower());
    return label.isEmpty() ? field : label;
}

void SqlDataSet::addCalculatedField(const QString &name, QMetaType type, CalcFunction compute)
{
    removeExtraField(name);
    ExtraField extra;
    extra.name = name;
    extra.type = type;
    extra.kind = FieldKind::Calculated;
    extra.compute = std::move(compute);
    resetContent([&] {
        m_extra.push_back(std::move(extra));
        rebuildFieldIndex();
    });
}

void SqlDataSet::addLookupField(const QString &name, const QString &keyField, SqlDataSet *source,
                                const QString &sourceKeyField, const QString &resultField)
{
    removeExtraField(name);
    ExtraField extra;
    extra.name = name;
    extra.kind = FieldKind::Lookup;
    extra.keyField = keyField;
    extra.source = source;
    extra.sourceKeyField = sourceKeyField;
    extra.resultField = resultField;
    if (source) {
        extra.type = source->fieldType(source->fieldIndex(resultField));
        // Shown values follow the source's content.
        auto refresh = [this, name] {
            if (live() && isOpen())
                emit valueChanged(-1, name);
        };
        extra.connections << connect(source, &SqlDataSet::reset, this, refresh)
                          << connect(source, &SqlDataSet::valueChanged, this, refresh)
                          << connect(source, &SqlDataSet::rowInserted, this, refresh)
                          << connect(source, &SqlDataSet::rowRemoved, this, refresh);
    }
    resetContent([&] {
        m_extra.push_back(std::move(extra));
        rebuildFieldIndex();
    });
}

void SqlDataSet::addLookupField(const QString &name, const QString &keyField,
                                const QHash<QString, QVariant> &values)
{
    removeExtraField(name);
    ExtraField extra;
    extra.name = name;
    extra.kind = FieldKind::Lookup;
    extra.keyField = keyField;
    extra.table = values;
    extra.fromTable = true;
    if (!values.isEmpty())
        extra.type = values.cbegin().value().metaType();
    resetContent([&] {
        m_extra.push_back(std::move(extra));
        rebuildFieldIndex();
    });
}

void SqlDataSet::removeExtraField(const QString &name)
{
    const auto it = std::find_if(m_extra.begin(), m_extra.end(), [&](const ExtraField &e) {
        return e.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == m_extra.end())
        return;
    for (const QMetaObject::Connection &c : std::as_const(it->connections))
        disconnect(c);
    resetContent([&] {
        m_extra.erase(it);
        rebuildFieldIndex();
    });
}

QVariant SqlDataSet::fieldValue(int storage, const QList<QVariant> &values, int fieldIndex) const
{
    if (fieldIndex < 0)
        return {};
    if (fieldIndex < dataFieldCount()) {
        if (isPacked(values))
            return unpackField(values, fieldIndex);
        return fieldIndex < values.size() ? values.at(fieldIndex) : QVariant();
    }
    const ExtraField &extra = m_extra[fieldIndex - dataFieldCount()];
    const Row row(this, storage, &values);
    if (extra.kind == FieldKind::Calculated)
        return extra.compute ? extra.compute(row) : QVariant();
    const QVariant key = row.value(extra.keyField);
    if (key.isNull())
        return {};
    if (extra.fromTable)
        return extra.table.value(keyText(key));
    return extra.source ? extra.source->lookupIn(extra.sourceKeyField, key, extra.resultField) : QVariant();
}

QVariant SqlDataSet::lookupIn(const QString &keyField, const QVariant &key, const QString &resultField) const
{
    if (!isOpen())
        return {};
    const QString lowerKey = keyField.toLower();
    auto it = m_lookupIndex.find(lowerKey);
    if (it == m_lookupIndex.end()) {
        const int keyIndex = resolveField(keyField);
        QHash<QString, int> index;
        index.reserve(recordCount());
        for (int row = recordCount() - 1; row >= 0; --row) // the first row of a key wins
            index.insert(keyText(valueAt(row, keyIndex)), row);
        it = m_lookupIndex.insert(lowerKey, index);
    }
    const auto found = it->constFind(keyText(key));
    return found == it->cend() ? QVariant() : valueAt(found.value(), resolveField(resultField));
}

const QList<QVariant> &SqlDataSet::valuesOf(int storage) const
{
    if (storage == m_editStorage && editing())
        return m_buffer;
    return m_rows[storage].values;
}

// --- rows and cursor ---------------------------------------------------------------------------

bool SqlDataSet::accepts(int storage) const
{
    const RowData &row = m_rows[storage];
    if (row.dead || row.status == UpdateStatus::Deleted)
        return false;
    if (storage == m_editStorage && m_state == State::Insert)
        return true; // a row being added stays in sight until it is posted or dropped
    return !m_filter || m_filter(Row(this, storage, &valuesOf(storage)));
}

void SqlDataSet::rebuildVisible()
{
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    const int count = static_cast<int>(m_rows.size());
    for (int i = 0; i < count; ++i) {
        if (accepts(i))
            m_visible.push_back(i);
    }
}

int SqlDataSet::visibleIndexOf(int storage) const
{
    const auto it = std::find(m_visible.begin(), m_visible.end(), storage);
    return it == m_visible.end() ? -1 : static_cast<int>(it - m_visible.begin());
}

void SqlDataSet::moveTo(int row, bool bof, bool eof)
{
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
    if (dropped >= 0 && row > dropped)
        --row;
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
    moveTo(recordCount() - 1, isEmpty(), true);
}

void SqlDataSet::next()
{
    checkOpen();
    checkBrowse();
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

QVariant SqlDataSet::value(const QString &field) const
{
    if (!isOpen())
        return {};
    const int index = resolveField(field);
    return valueAt(m_current, index);
}

QVariant SqlDataSet::value(int fieldIndex) const
{
    return valueAt(m_current, fieldIndex);
}

QVariant SqlDataSet::valueAt(int row, const QString &field) const
{
    if (!isOpen())
        return {};
    return valueAt(row, resolveField(field));
}

QVariant SqlDataSet::valueAt(int row, int fieldIndex) const
{
    if (!isOpen() || row < 0 || row >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    const int storage = m_visible[row];
    return fieldValue(storage, valuesOf(storage), fieldIndex);
}

QString SqlDataSet::displayText(int row, int fieldIndex) const
{
    return formatValue(valueAt(row, fieldIndex), displayFormat(fieldName(fieldIndex)));
}

QString SqlDataSet::formatValue(const QVariant &value, const QString &format)
{
    return FieldFormat::formatValue(value, format);
}

// --- filter and locate -------------------------------------------------------------------------

void SqlDataSet::setFilter(RowFilter filter)
{
    if (isOpen())
        checkBrowse();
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
        placeCursorAfterReset(currentStorage >= 0 ? visibleIndexOf(currentStorage) : -1);
    });
    if (live())
        emit currentChanged(m_current);
}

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
            if (want.isNull() || have.isNull()) {
                match = want.isNull() && have.isNull();
                continue;
            }
            bool numberOk = false;
            const double wanted = want.toDouble(&numberOk);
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
    return m_rows[m_visible[m_current]].id;
}

bool SqlDataSet::gotoBookmark(Bookmark bookmark)
{
    if (!isOpen() || bookmark == 0)
        return false;
    checkBrowse();
    for (int row = 0; row < recordCount(); ++row) {
        if (m_rows[m_visible[row]].id == bookmark) {
            moveTo(row, false, false);
            return true;
        }
    }
    return false;
}

void SqlDataSet::sort(const QString &field, Qt::SortOrder order)
{
    m_sortField = field;
    m_sortOrder = order;
    if (!isOpen() || field.isEmpty())
        return;
    resolveField(field); // an unknown field fails before anything moves
    checkBrowse();
    const int currentStorage = m_current >= 0 ? m_visible[m_current] : -1;
    resetContent([&] {
        const std::vector<int> moved = sortRows();
        if (m_editStorage >= 0)
            m_editStorage = moved[m_editStorage];
        rebuildVisible();
        placeCursorAfterReset(currentStorage >= 0 ? visibleIndexOf(moved[currentStorage]) : -1);
    });
    if (live())
        emit currentChanged(m_current);
}

std::vector<int> SqlDataSet::sortRows()
{
    const int count = static_cast<int>(m_rows.size());
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    const int field = m_sortField.isEmpty() ? -1 : fieldIndex(m_sortField);
    if (field >= 0) {
        std::vector<QVariant> keys(count);
        for (int i = 0; i < count; ++i)
            keys[i] = fieldValue(i, valuesOf(i), field);
        const bool numeric = isNumericField(field);
        const auto less = [&](int a, int b) {
            const QVariant &x = keys[a];
            const QVariant &y = keys[b];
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
    }
    std::vector<int> moved(count);
    std::vector<RowData> sorted;
    sorted.reserve(count);
    for (int i = 0; i < count; ++i) {
        moved[order[i]] = i;
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);
    m_lookupIndex.clear();
    return moved;
}

// --- editing -----------------------------------------------------------------------------------

void SqlDataSet::checkOpen() const
{
    if (!isOpen())
        throw AppError(QStringLiteral("%1: 数据集未打开").arg(describe()));
}

void SqlDataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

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
    if (live())
        emit valueChanged(row, field);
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
    m_buffer = unpacked(m_rows[m_editStorage].values, dataFieldCount());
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
        at = m_visible.empty() ? static_cast<int>(m_rows.size()) : m_visible.back() + 1;
    RowData data;
    data.values = QList<QVariant>(dataFieldCount());
    data.status = UpdateStatus::Inserted;
    data.id = ++m_nextRowId;

    if (live())
        emit rowAboutToBeInserted(row);
    m_rows.insert(m_rows.begin() + at, std::move(data));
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

void SqlDataSet::post()
{
    checkOpen();
    if (!editing())
        return;
    RowData &row = m_rows[m_editStorage];
    if (m_state == State::Insert) {
        row.values = m_buffer;
        row.seq = ++m_changeSeq;
    } else if (!sameValues(m_buffer, row.values)) {
        if (row.status == UpdateStatus::Unmodified) {
            row.original = row.values;
            row.status = UpdateStatus::Modified;
            row.seq = ++m_changeSeq;
        }
        row.values = m_buffer;
    }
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
        m_rows[m_editStorage].dead = true;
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
    RowData &data = m_rows[m_visible[row]];
    if (data.status == UpdateStatus::Inserted) {
        data.dead = true;
    } else {
        if (data.status == UpdateStatus::Unmodified)
            data.original = unpacked(data.values, dataFieldCount());
        data.status = UpdateStatus::Deleted;
        data.seq = ++m_changeSeq;
    }
    removeVisible(row);
}

void SqlDataSet::disableControls()
{
    if (m_disabled++ == 0)
        emit aboutToReset();
}

void SqlDataSet::enableControls()
{
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0) {
        emit reset();
        emit currentChanged(m_current);
    }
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
    if (m_state == State::Edit && !sameValues(m_buffer, m_rows[m_editStorage].values))
        return true;
    const int count = static_cast<int>(m_rows.size());
    for (int i = 0; i < count; ++i) {
        const RowData &row = m_rows[i];
        if (row.dead || row.status == UpdateStatus::Unmodified)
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
    return m_rows[m_visible[row]].status;
}

void SqlDataSet::applyUpdates()
{
    checkOpen();
    checkBrowse();
    // Each kind of change in the order the rows were first changed.
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        if (!m_rows[i].dead && m_rows[i].status != UpdateStatus::Unmodified)
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return m_rows[a].seq < m_rows[b].seq; });
    UpdateStatements::Changes changes;
    for (const int storage : order) {
        const RowData &row = m_rows[storage];
        if (row.status == UpdateStatus::Deleted)
            changes.deleted.push_back({&row.values, &row.original});
        else if (row.status == UpdateStatus::Modified)
            changes.modified.push_back({&row.values, &row.original});
        else
            changes.inserted.push_back({&row.values, nullptr});
    }
    writeChanges(changes, {});
}

void SqlDataSet::applyReplacing(const QString &clearSql, const QVariantMap &clearParams)
{
    checkOpen();
    checkBrowse();
    // Storage keeps the rows in the order the user placed them, filtered-out ones included.
    UpdateStatements::Changes changes;
    // Every kept row is written, read ones too: those still packed as read are unpacked first.
    for (RowData &row : m_rows) {
        if (!row.dead && row.status != UpdateStatus::Deleted)
            changes.inserted.push_back({&unpacked(row.values, dataFieldCount()), nullptr});
    }
    writeChanges(changes, [&](const QSqlDatabase &db) { Sql::exec(db, clearSql, clearParams); });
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
    std::vector<int> newIndex(m_rows.size(), -1);
    std::vector<RowData> kept;
    kept.reserve(m_rows.size());
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        RowData &row = m_rows[i];
        const bool pendingInsert = i == m_editStorage && m_state == State::Insert;
        if (!pendingInsert) {
            if (row.dead)
                continue;
            if (dropChanges) {
                if (row.status == UpdateStatus::Inserted)
                    continue;
                if (row.status != UpdateStatus::Unmodified)
                    row.values = row.original;
            } else if (row.status == UpdateStatus::Deleted) {
                continue;
            }
            row.status = UpdateStatus::Unmodified;
            row.original.clear();
            row.seq = 0;
        }
        newIndex[i] = static_cast<int>(kept.size());
        kept.push_back(std::move(row));
    }
    m_rows = std::move(kept);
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
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [bookmark](const RowData &row) { return row.id == bookmark; });
    if (found == m_rows.end())
        return;
    const int storage = static_cast<int>(found - m_rows.begin());
    if (editing() && m_editStorage == storage)
        cancel();
    else
        checkBrowse();
    RowData &row = m_rows[storage];
    if (row.dead || row.status == UpdateStatus::Unmodified)
        return;
    const int currentStorage = m_current >= 0 ? m_visible[m_current] : -1;
    resetContent([&] {
        if (row.status == UpdateStatus::Inserted) {
            row.dead = true;
        } else {
            row.values = row.original;
            row.original.clear();
            row.status = UpdateStatus::Unmodified;
            row.seq = 0;
        }
        rebuildVisible();
        placeCursorAfterReset(currentStorage >= 0 ? visibleIndexOf(currentStorage) : -1);
    });
    if (live())
        emit currentChanged(m_current);
}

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

// --- master/detail -----------------------------------------------------------------------------

void SqlDataSet::setMasterLink(SqlDataSet *master, const QString &paramName, const QString &masterField)
{
    setMasterLink(master, MasterLinks{{paramName, masterField}});
}

void SqlDataSet::setMasterLink(SqlDataSet *master, const MasterLinks &links)
{
    for (const QMetaObject::Connection &c : std::as_const(m_masterConnections))
        disconnect(c);
    m_masterConnections.clear();
    m_master = master;
    m_masterLinks.clear();
    for (const auto &[param, field] : links)
        m_masterLinks.append({paramKey(param), field});
    m_masterKey.clear();
    if (!master)
        return;
    m_masterConnections << connect(master, &SqlDataSet::reset, this, [this] { masterChanged(true); })
                        << connect(master, &SqlDataSet::currentChanged, this,
                                   [this] { masterChanged(false); });
    if (master->isOpen())
        masterChanged(true);
}

void SqlDataSet::masterChanged(bool force)
{
    if (!m_master || m_master->controlsDisabled())
        return;
    try {
        if (!m_master->isOpen()) {
            m_masterKey.clear();
            close();
            return;
        }
        QList<QVariant> key;
        for (const auto &link : std::as_const(m_masterLinks))
            key.append(m_master->value(link.second));
        if (!force && isOpen() && sameValues(key, m_masterKey))
            return;
        m_masterKey = key;
        for (int i = 0; i < m_masterLinks.size(); ++i)
            setParam(m_masterLinks.at(i).first, key.at(i));
        open();
    } catch (const AppError &e) {
        // Reached from the master's signal: report here, the master goes on.
        QObject *owner = parent();
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        MessageBox::error(qobject_cast<QWidget *>(owner), e.message());
    }
}
