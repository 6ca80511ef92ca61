/*
 * Reads a statement's result into memory and serves its columns together with calculated and
 * lookup fields. open() binds the parameters the statement names, reads through readRows and
 * installs the result with adoptRows. Such changes run inside resetContent, which surrounds them
 * with signals or leaves the closing ones to enableControls. A value is asked for by visible row,
 * mapped to its storage row and worked out in fieldValue. A detail set listens to its master's
 * signals and opens again with the master's key values as parameters.
 */
#include "framework/SqlDataSet.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/FieldFormat.h"
#include "framework/Session.h"
#include "framework/SqlDataSetReader.h"
#include "framework/SqlDataSetRows.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

// The statement and its rows as read, the fields and their values, master/detail links.
// Navigation (cursor, filter, locate, bookmarks, order) is in SqlDataSetNavigation.cpp, editing
// and the update cache in SqlDataSetUpdates.cpp, the rows themselves in SqlDataSetRows.

namespace {

// Names are kept without the colon, so ":id" and "id" mean the same parameter.
QString paramKey(const QString &name)
{
    return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
}

} // namespace

bool SqlDataSet::sameValues(const QList<QVariant> &a, const QList<QVariant> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariant &x = a.at(i);
        const QVariant &y = b.at(i);
        // Two nulls are equal, and null differs from every real value, 0 and empty text included;
        // only two real values are compared with each other.
        if (x.isNull() || y.isNull() ? x.isNull() != y.isNull() : x != y)
            return false;
    }
    return true;
}

// An unknown name throws AppError here, while the overload by index returns an invalid value for a
// negative index.
QVariant SqlDataSet::Row::value(const QString &field) const
{
    return m_set->fieldValue(m_storage, m_values, m_set->resolveField(field));
}

QVariant SqlDataSet::Row::value(int fieldIndex) const
{
    return m_set->fieldValue(m_storage, m_values, fieldIndex);
}

SqlDataSet::SqlDataSet(QObject *parent)
    : QObject(parent), m_rows(std::make_unique<SqlDataSetRows>())
{
}

SqlDataSet::~SqlDataSet()
{
    // QObject would cut these connections itself, but only after the members are gone; cutting
    // them first keeps the handlers from running on a partly destroyed set.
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
        // A whole double reads like an integer, so 5.0 in one set finds 5 in another, both as "5";
        // 2.5 keeps its fraction. Below 1e15 the cast is exact.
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
    // Worked out once per statement, so repeated openings, as in a detail set, need not parse the
    // text again.
    m_sqlPlaceholders = SqlStatement::placeholdersOf(sql);
}

void SqlDataSet::setParam(const QString &name, const QVariant &value)
{
    const QString key = paramKey(name);
    // The map itself tells letter cases apart. Every other spelling is removed first, so "ID" and
    // "id" cannot both hold a value. The new value takes effect at the next open().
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

QVariantMap SqlDataSet::statementParams() const
{
    // Parameter names match whatever their case, as the placeholders' spelling may differ.
    QVariantMap params;
    // Only names the statement uses are passed on, in the statement's spelling: a value set as
    // "id" goes out as "ID" for the placeholder ID. A placeholder without a value is left out.
    for (const QString &name : std::as_const(m_sqlPlaceholders)) {
        for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                params.insert(name, it.value());
                break;
            }
        }
    }
    return params;
}

void SqlDataSet::open()
{
    // Read first, swap afterwards: the views see one reset, and a failure leaves the set closed.
    const QString connection = effectiveConnectionName();
    // The false keeps Qt from opening a closed connection on its own.
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    std::unique_ptr<SqlStatement> statement;
    std::vector<FieldDef> fields;
    std::unique_ptr<SqlDataSetRows> rows;
    try {
        if (!db.isValid())
            throw AppError(QStringLiteral("数据库连接 %1 不存在").arg(connection));
        statement = std::make_unique<SqlStatement>(db, m_sql);
        QSqlQuery &query = statement->exec(statementParams());
        rows = readRows(query, db.driverName().startsWith(QLatin1String("QSQLITE")), fields);
    } catch (...) {
        // Views are told that the set is empty before the caller gets the exception.
        close();
        throw;
    }
    adoptRows(std::move(fields), std::move(rows));
}

void SqlDataSet::adoptRows(std::vector<FieldDef> fields, std::unique_ptr<SqlDataSetRows> rows)
{
    // The state changes inside the swap, without setState, so the old one is kept to decide
    // whether stateChanged is due once the views have been reset.
    const State before = m_state;
    resetContent([&] {
        m_fields = std::move(fields);
        m_rows = std::move(rows);
        // An edit in progress belongs to the old rows, whose storage numbers mean nothing in the
        // new ones.
        m_buffer.clear();
        m_editStorage = -1;
        m_modified = false;
        m_changeSeq = 0;
        rebuildFieldIndex();
        sortRows();
        rebuildVisible();
        // Set after the visible rows are known: the first of them, or -1 with both end flags true
        // when there is none.
        m_current = m_visible.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visible.empty();
        m_state = State::Browse;
    });
    if (before != State::Browse)
        emit stateChanged(m_state);
    // With controls disabled, enableControls sends this after its own reset signal.
    if (live())
        emit currentChanged(m_current);
}

std::unique_ptr<SqlDataSetRows> SqlDataSet::readRows(QSqlQuery &query, bool sqlite, std::vector<FieldDef> &fields)
{
    const QSqlRecord record = query.record();
    const int count = record.count();
    fields.clear();
    fields.reserve(count);
    std::vector<QMetaType> types;
    types.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QSqlField field = record.field(i);
        fields.push_back({field.name(), field.metaType()});
        types.push_back(field.metaType());
    }
    std::unique_ptr<SqlDataSetRows> rows = SqlDataSetReader(types, sqlite).read(query, m_nextRowId);
    // Copied back after the read, so that the fields carry the types as the reader leaves them.
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i].type = types[i];
    return rows;
}

void SqlDataSet::close()
{
    // Closing a set that is already closed and empty sends no signals.
    if (m_state == State::Inactive && m_rows->empty() && m_fields.empty())
        return;
    resetContent([&] {
        m_state = State::Inactive;
        // Only what came from the statement goes. The SQL, the parameters and the calculated and
        // lookup fields stay for the next open().
        m_fields.clear();
        m_rows = std::make_unique<SqlDataSetRows>();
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

// Runs a change of rows or fields between aboutToReset and reset, so views never look at content
// halfway through a swap. With controls disabled, the reset is noted and sent later by
// enableControls.
void SqlDataSet::resetContent(const std::function<void()> &change)
{
    if (live())
        emit aboutToReset();
    else
        contentChangesHidden();
    change();
    // The index holds row numbers of the old content, so it must go before the reset signal lets
    // anyone look up again.
    m_lookupIndex.clear();
    if (live())
        emit reset();
}

// --- fields ------------------------------------------------------------------------------------

void SqlDataSet::rebuildFieldIndex()
{
    m_fieldIndex.clear();
    const int count = fieldCount();
    m_fieldIndex.reserve(count);
    for (int i = count - 1; i >= 0; --i) // the first of equal names wins
        m_fieldIndex.insert(fieldName(i).toLower(), i);
    // A name spelled otherwise also as it is spelled, for the field it stands for whatever the
    // case: most callers spell a field so, and find it without folding their text's case.
    for (int i = 0; i < count; ++i) {
        const QString name = fieldName(i);
        if (!m_fieldIndex.contains(name))
            m_fieldIndex.insert(name, m_fieldIndex.value(name.toLower()));
    }
}

int SqlDataSet::fieldCount() const
{
    // Added fields are numbered after the statement's columns: with 5 columns, index 6 is
    // m_extra[1]. Their numbers therefore shift when a statement returns another number of
    // columns.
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
    // The exact spelling is tried first to save the case folding. For a field EmpCode, "EmpCode"
    // and "empcode" are found at once and "EMPCODE" after folding; an unknown name gives -1.
    const auto spelled = m_fieldIndex.constFind(field);
    return spelled != m_fieldIndex.cend() ? spelled.value() : m_fieldIndex.value(field.toLower(), -1);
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
    // Unlike fieldName and fieldType this does not check the upper bound, so the index must be
    // below fieldCount().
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
    // Formats, labels and read-only marks are kept by lower-case name, not by index, so they
    // outlast a reopening and can be set before the field exists.
    m_formats.insert(field.toLower(), format);
    // Row -1 stands for all rows.
    if (isOpen())
        tellChanged(-1, field);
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
    // Calculated and lookup fields are read-only whatever was set for them, as no row stores their
    // values.
    return index >= 0 && fieldKind(index) != FieldKind::Data;
}

QString SqlDataSet::displayLabel(const QString &field) const
{
    const QString label = m_labels.value(field.toLower());
    return label.isEmpty() ? field : label;
}

void SqlDataSet::addCalculatedField(const QString &name, QMetaType type, CalcFunction compute)
{
    // Replaces an added field of the same name. A statement column of that name stays and wins
    // lookups by name, as it has the lower index.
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
        // The type is taken from the source at this moment; a result field it does not have yet
        // gives index -1 and an invalid type.
        extra.type = source->fieldType(source->fieldIndex(resultField));
        // Shown values follow the source's content.
        auto refresh = [this, name] {
            if (isOpen())
                tellChanged(-1, name);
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
    // One entry, whichever the hash yields first, gives the field its type, so the table's values
    // should all be of one type.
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
    // The refresh handlers hold only the field's name and would go on announcing changes for a
    // field that no longer exists.
    for (const QMetaObject::Connection &c : std::as_const(it->connections))
        disconnect(c);
    resetContent([&] {
        m_extra.erase(it);
        rebuildFieldIndex();
    });
}

QVariant SqlDataSet::fieldValue(int storage, const SqlDataSetRowValues &values, int fieldIndex) const
{
    if (fieldIndex < 0)
        return {};
    if (fieldIndex < dataFieldCount())
        return values.at(fieldIndex);
    const ExtraField &extra = m_extra[fieldIndex - dataFieldCount()];
    // The row passes on the values given here, so a calculation sees the unsaved buffer of a row
    // being edited. It may read other added fields, but one that reads itself would recurse
    // without end.
    const Row row(this, storage, values);
    if (extra.kind == FieldKind::Calculated)
        return extra.compute ? extra.compute(row) : QVariant();
    const QVariant key = row.value(extra.keyField);
    // A null key finds nothing, even if the source has a row whose key is null.
    if (key.isNull())
        return {};
    // The table's keys must be written as keyText gives them: the key 5 or 5.0 is looked up as
    // "5".
    if (extra.fromTable)
        return extra.table.value(keyText(key));
    return extra.source ? extra.source->lookupIn(extra.sourceKeyField, key, extra.resultField) : QVariant();
}

QVariant SqlDataSet::lookupIn(const QString &keyField, const QVariant &key, const QString &resultField) const
{
    if (!isOpen())
        return {};
    const QString lowerKey = keyField.toLower();
    // One index per key field, built at its first lookup, spares a scan of the source for each
    // value shown. It holds visible row numbers, so rows hidden in the source are not found, and
    // it must be dropped whenever rows or keys change.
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
    // The result field is resolved only on a hit, so an unknown name throws only when the key was
    // found.
    return found == it->cend() ? QVariant() : valueAt(found.value(), resolveField(resultField));
}

SqlDataSetRowValues SqlDataSet::valuesOf(int storage) const
{
    // The row being edited is read from the buffer, so views and calculations show its values
    // before they are stored.
    if (storage == m_editStorage && editing())
        return SqlDataSetRowValues(&m_buffer);
    return m_rows->values(storage);
}

// --- values ------------------------------------------------------------------------------------

QVariant SqlDataSet::value(const QString &field) const
{
    // Checked before the name is resolved: a closed set has no columns, and every column name
    // would throw.
    if (!isOpen())
        return {};
    const int index = resolveField(field);
    // Without a current row m_current is -1, which valueAt answers with an invalid value.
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
    // Callers count visible rows, while values are kept by storage number: with m_visible {4, 0,
    // 2}, row 1 is storage row 0.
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

// --- views and state ---------------------------------------------------------------------------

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

void SqlDataSet::disableControls()
{
    // Calls nest, and only the outermost one starts the record of what happens while the views are
    // not told.
    if (m_disabled++ > 0)
        return;
    // Compared in enableControls, so that currentChanged is sent only if the cursor ends on
    // another row.
    m_disabledAt = m_current;
    m_resetHidden = false;
    m_changedHidden = kNoRow;
}

void SqlDataSet::enableControls()
{
    // A call without a matching disableControls is ignored, and an inner one only counts down.
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    // Both notes are cleared before any signal goes out, so a slot that disables controls again
    // starts with a clean record.
    const int changed = std::exchange(m_changedHidden, kNoRow);
    // A reset covers any value changes noted. The current row is announced even if its number is
    // the same, as other content may stand there now.
    if (std::exchange(m_resetHidden, false)) {
        emit reset();
        emit currentChanged(m_current);
        return;
    }
    // Only values changed: the views repaint the rows, the editors show the current row's values,
    // nothing is rebuilt.
    if (changed != kNoRow) {
        emit valueChanged(changed, QString());
        emit valuesRenewed();
    }
    if (m_current != m_disabledAt)
        emit currentChanged(m_current);
}

void SqlDataSet::tellChanged(int row, const QString &field)
{
    if (live()) {
        emit valueChanged(row, field);
        return;
    }
    // Keeps a single row as long as only that one changes, otherwise -1 for all: changes to rows 3
    // and 3 leave 3, and a further one to row 5 makes it -1. The field's name is not kept.
    m_changedHidden = m_changedHidden == kNoRow || m_changedHidden == row ? row : -1;
}

void SqlDataSet::contentChangesHidden()
{
    // Sent for the first hidden change only, to pair with the single reset that enableControls
    // sends.
    if (!std::exchange(m_resetHidden, true))
        emit aboutToReset();
}

// --- master/detail -----------------------------------------------------------------------------

void SqlDataSet::setMasterLink(SqlDataSet *master, const QString &paramName, const QString &masterField)
{
    setMasterLink(master, MasterLinks{{paramName, masterField}});
}

void SqlDataSet::setMasterLink(SqlDataSet *master, const MasterLinks &links)
{
    // The old master's connections go first, so that the set follows one master at a time.
    for (const QMetaObject::Connection &c : std::as_const(m_masterConnections))
        disconnect(c);
    m_masterConnections.clear();
    m_master = master;
    m_masterLinks.clear();
    for (const auto &[param, field] : links)
        m_masterLinks.append({paramKey(param), field});
    // A key left from the former master could make the new master's row look unchanged.
    m_masterKey.clear();
    if (!master)
        return;
    // New content or renewed values in the master force a fresh read even under the same key,
    // while a mere cursor move reads only if the key differs.
    m_masterConnections << connect(master, &SqlDataSet::reset, this, [this] { masterChanged(true); })
                        << connect(master, &SqlDataSet::valuesRenewed, this, [this] { masterChanged(true); })
                        << connect(master, &SqlDataSet::currentChanged, this,
                                   [this] { masterChanged(false); });
    // With a closed master this set stays as it is until the master's next signal.
    if (master->isOpen())
        masterChanged(true);
}

void SqlDataSet::masterChanged(bool force)
{
    // Nothing is read while the master's controls are disabled, which spares a query per row in a
    // loop over it; the signals from its enableControls bring the details up to date.
    if (!m_master || m_master->controlsDisabled())
        return;
    try {
        if (!m_master->isOpen()) {
            m_masterKey.clear();
            close();
            return;
        }
        QList<QVariant> key;
        // A master without a current row gives null keys, and this set still opens with them as
        // parameters.
        for (const auto &link : std::as_const(m_masterLinks))
            key.append(m_master->value(link.second));
        // Moving between two master rows with equal link values keeps the rows already read.
        if (!force && isOpen() && sameValues(key, m_masterKey))
            return;
        // Stored before open(), yet a failed read is not taken for current: it leaves the set
        // closed, so the next cursor move tries again even with an equal key.
        m_masterKey = key;
        for (int i = 0; i < m_masterLinks.size(); ++i)
            setParam(m_masterLinks.at(i).first, key.at(i));
        // The signals of this opening reach the sets linked to this one in turn, so a chain of
        // details follows from the top.
        open();
    } catch (const AppError &e) {
        // Reached from the master's signal: report here, the master goes on.
        QObject *owner = parent();
        // The set may belong to a plain object, so the search climbs to the nearest widget to own
        // the box; if there is none, the parent is null.
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        MessageBox::error(qobject_cast<QWidget *>(owner), e.message());
    }
}
