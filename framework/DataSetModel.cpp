/*
 * Presents a SqlDataSet as a Qt table model without copying its rows: each value is read from the
 * set when a view asks. The set's signals are translated into the model's begin and end calls, so
 * the set has to announce a change before making it and confirm it afterwards. Edits travel the
 * other way, through setData into the set. Column definitions are resolved by resolveFields into
 * two parallel lists, the shown columns and their field indexes, which are rebuilt together inside
 * a model reset.
 */
#include "framework/DataSetModel.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupList.h"

DataSetModel::DataSetModel(SqlDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
}

// A null set is allowed: the model then has no rows, and defined columns stay with field index -1.
// The old set's connections are dropped first, so its later signals cannot disturb the rows of the
// new one.
void DataSetModel::setDataSet(SqlDataSet *dataSet)
{
    beginResetModel();
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_set = dataSet;
    connectSet();
    resolveFields();
    endResetModel();
}

void DataSetModel::connectSet()
{
    if (!m_set)
        return;
    SqlDataSet *set = m_set.data();
    m_connections << connect(set, &SqlDataSet::aboutToReset, this, [this] {
        // m_inReset lets a repeated aboutToReset pass without a second beginResetModel, since one
        // reset signal closes them all.
        if (!m_inReset) {
            m_inReset = true;
            beginResetModel();
        }
    });
    m_connections << connect(set, &SqlDataSet::reset, this, [this] {
        // A reset that was not announced is opened here, so that endResetModel below still has its
        // partner.
        if (!m_inReset)
            beginResetModel();
        // The set may come back with other fields, so the indexes are renewed before endResetModel
        // makes the views read again.
        resolveFields();
        m_inReset = false;
        endResetModel();
    });
    m_connections << connect(set, &SqlDataSet::rowAboutToBeInserted, this,
                             [this](int row) { beginInsertRows({}, row, row); });
    m_connections << connect(set, &SqlDataSet::rowInserted, this, [this] { endInsertRows(); });
    m_connections << connect(set, &SqlDataSet::rowAboutToBeRemoved, this,
                             [this](int row) { beginRemoveRows({}, row, row); });
    m_connections << connect(set, &SqlDataSet::rowRemoved, this, [this] { endRemoveRows(); });
    // Calculated and lookup columns depend on the other values: a change repaints the whole row.
    m_connections << connect(set, &SqlDataSet::valueChanged, this, [this](int row) {
        const int rows = rowCount();
        if (rows == 0 || columnCount() == 0 || row >= rows)
            return;
        // A negative row means all rows: -1 in a set of 5 repaints rows 0 to 4.
        const int top = row < 0 ? 0 : row;
        const int bottom = row < 0 ? rows - 1 : row;
        emit dataChanged(index(top, 0), index(bottom, columnCount() - 1));
    });
    // The QPointer is already null when destroyed is emitted, so the model is empty of rows from
    // here on. Defined columns remain, while columns taken from the set's fields disappear.
    m_connections << connect(set, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_inReset = false;
        resolveFields();
        endResetModel();
    });
}

QList<DataSetModel::Column> DataSetModel::effectiveColumns() const
{
    if (!m_columns.isEmpty() || !m_set)
        return m_columns;
    // These columns have no caption, so captionOf falls back to the field's display label.
    QList<Column> all;
    for (int i = 0; i < m_set->fieldCount(); ++i) {
        Column column;
        column.field = m_set->fieldName(i);
        all.append(column);
    }
    return all;
}

// Entry i of m_fieldIndexes belongs to entry i of m_shown. Columns A, X, B over a set with the
// fields A and B give 0, -1, 1.
void DataSetModel::resolveFields()
{
    m_shown = effectiveColumns();
    m_fieldIndexes.clear();
    for (const Column &column : std::as_const(m_shown))
        m_fieldIndexes.append(m_set ? m_set->fieldIndex(column.field) : -1);
}

void DataSetModel::setColumnsInternal(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolveFields();
    endResetModel();
    // Sent after the reset has ended, so a receiver already finds the new columns.
    emit columnsChanged();
}

int DataSetModel::addColumn(const Column &column)
{
    // The first column defined replaces the automatic ones: a set of 5 fields shows 5 columns
    // before this call and 1 after it. Each call resets the model, so setColumns is cheaper for
    // several columns.
    QList<Column> columns = m_columns;
    columns.append(column);
    setColumnsInternal(columns);
    return static_cast<int>(m_columns.size()) - 1;
}

int DataSetModel::addColumn(const QString &field, const QString &caption, int width)
{
    Column column;
    column.field = field;
    column.caption = caption;
    column.width = width;
    return addColumn(column);
}

void DataSetModel::setColumns(const QList<Column> &columns)
{
    setColumnsInternal(columns);
}

const DataSetModel::Column &DataSetModel::column(int column) const
{
    // An index out of range yields a shared default column with an empty field, which spares
    // fieldOf and captionOf a range check. Otherwise the reference points into m_shown and lasts
    // only until the next resolveFields.
    static const Column none;
    return column >= 0 && column < m_shown.size() ? m_shown.at(column) : none;
}

void DataSetModel::setColumn(int column, const Column &definition)
{
    // The range is that of the defined columns, so a call is ignored while the model shows the
    // set's fields by default.
    if (column < 0 || column >= m_columns.size())
        return;
    QList<Column> columns = m_columns;
    columns[column] = definition;
    setColumnsInternal(columns);
}

int DataSetModel::columnOfField(const QString &field) const
{
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DataSetModel::columnByCaption(const QString &caption) const
{
    for (int i = 0; i < m_shown.size(); ++i) {
        if (captionOf(i) == caption)
            return i;
    }
    return -1;
}

QString DataSetModel::fieldOf(int column) const
{
    return this->column(column).field;
}

QString DataSetModel::captionOf(int column) const
{
    const Column &c = this->column(column);
    if (!c.caption.isEmpty() || c.field.isEmpty())
        return c.caption;
    return m_set ? m_set->displayLabel(c.field) : c.field;
}

int DataSetModel::fieldIndexOf(int column) const
{
    return column >= 0 && column < m_fieldIndexes.size() ? m_fieldIndexes.at(column) : -1;
}

void DataSetModel::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_set)
        return 0;
    return m_set->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QString DataSetModel::displayText(int row, int column) const
{
    const Column &c = this->column(column);
    const int field = fieldIndexOf(column);
    if (!m_set || field < 0 || c.checkBox)
        return {};
    // A lookup goes before any display format: its cells show the name found for the key,
    // unformatted.
    if (const LookupList *lookup = fieldLookup(c.field))
        return lookup->nameOf(m_set->valueAt(row, field));
    const QString format = c.displayFormat.isEmpty() ? m_set->displayFormat(c.field) : c.displayFormat;
    return SqlDataSet::formatValue(m_set->valueAt(row, field), format);
}

void DataSetModel::setFieldLookup(const QString &field, LookupList *list)
{
    // Lookups are stored under the lower-case field name, so spellings that differ only in case
    // share one entry.
    const QString key = field.toLower();
    if (LookupList *old = m_lookups.value(key))
        disconnect(old, nullptr, this, nullptr);
    if (list) {
        m_lookups.insert(key, list);
        // When the list changes, the field's columns are searched for again, because they may have
        // been redefined or moved to other indexes since this connection was made.
        connect(list, &LookupList::changed, this, [this, key] {
            for (int c = 0; c < columnCount(); ++c) {
                if (fieldOf(c).toLower() == key && rowCount() > 0)
                    emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::DisplayRole});
            }
        });
    } else {
        m_lookups.remove(key);
    }
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

LookupList *DataSetModel::fieldLookup(const QString &field) const
{
    // A list that has been destroyed reads as nullptr here, and its column goes back to showing
    // the formatted key.
    return m_lookups.value(field.toLower()).data();
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    // Qt uses column -1 for "no sort column"; that and columns without a field in the set leave
    // the order as it is.
    if (!m_set || column < 0 || column >= columnCount() || fieldIndexOf(column) < 0)
        return;
    // Views call this from event handling, where an exception must not escape into Qt, so a failed
    // sort ends in a message.
    try {
        m_set->sort(fieldOf(column), order);
    } catch (const AppError &e) {
        MessageBox::error(nullptr, e.message());
    }
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_set || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Column &c = column(index.column());
    const int field = fieldIndexOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return c.checkBox ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::EditRole:
    case RawValueRole:
        return m_set->valueAt(index.row(), field);
    case Qt::CheckStateRole:
        if (!c.checkBox)
            return {};
        return m_set->valueAt(index.row(), field).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // An alignment set on the column wins over the check box, number and text defaults below.
        if (c.alignment)
            return QVariant::fromValue(c.alignment);
        if (c.checkBox)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        // A lookup column shows names, whatever its key is.
        if (field >= 0 && m_set->isNumericField(field) && !fieldLookup(c.field))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return captionOf(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column &c = column(index.column());
    const int field = fieldIndexOf(index.column());
    const bool writable = !m_readOnly && !c.readOnly && m_set && field >= 0
        && !m_set->isFieldReadOnly(c.field);
    if (!writable)
        return flags;
    // A check-box column is checkable but not editable, so it is toggled in place and no editor
    // opens. DataGridRowEntry looks for the editable flag and therefore passes over such columns.
    return flags | (c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const Column &c = column(index.column());
    QVariant stored = value;
    if (role == Qt::CheckStateRole) {
        if (!c.checkBox)
            return false;
        // Qt::Checked is 2, so 2 is stored as true or 1, while 0 and the partial state 1 are
        // stored as false or 0.
        const bool checked = value.toInt() == Qt::Checked;
        const int field = fieldIndexOf(index.column());
        stored = m_set->fieldType(field).id() == QMetaType::Bool ? QVariant(checked)
                                                                  : QVariant(checked ? 1 : 0);
    } else if (role != Qt::EditRole || c.checkBox) {
        return false;
    }
    // Called from the view's editors: a refused value is shown here and the grid goes on.
    const QString field = c.field;
    // The field name was copied because c refers into m_shown, which is rebuilt if one of these
    // calls resets the model.
    try {
        // The row must be made current first, since setValue takes no row and writes to the
        // current one.
        m_set->setCurrentRow(index.row());
        m_set->setValue(field, stored);
        m_set->post();
    } catch (const AppError &e) {
        // Only an edit still in progress is cancelled; in another state the set stays as the
        // failure left it.
        if (m_set->state() == SqlDataSet::State::Edit)
            m_set->cancel();
        MessageBox::error(nullptr, e.message());
        return false;
    } catch (const std::exception &e) {
        // A handler of the set (a calculation, a new-row default) failed in some other way: the
        // same box, and the grid goes on.
        if (m_set->state() == SqlDataSet::State::Edit)
            m_set->cancel();
        MessageBox::error(nullptr, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // No dataChanged is emitted here: the repaint relies on the set's valueChanged signal.
    return true;
}
