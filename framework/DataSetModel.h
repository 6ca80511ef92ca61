#pragma once

#include "framework/SqlDataSet.h"
#include "framework/zubase_global.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>

// The table model of a SqlDataSet: one row per visible row of the set, one column per defined
// column (every field of the set when none is defined). Edits go through the set (the row is made
// current, the value set and posted), so the cache and the windows' handlers see them.
class LookupList;

class ZUBASE_EXPORT DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString caption; // the header; the field's display label when empty
        int width = 80;
        bool readOnly = false;
        bool checkBox = false; // 0/1 or boolean shown as a check box
        bool pickButton = false; // the grid draws a "…" button in the cell
        QString displayFormat; // the field's own display format when empty
        Qt::Alignment alignment; // numbers right, check boxes centred, text left when empty
    };

    // The value as the set holds it (also for check-box columns).
    static constexpr int RawValueRole = Qt::UserRole + 1;

    explicit DataSetModel(SqlDataSet *dataSet = nullptr, QObject *parent = nullptr);

    void setDataSet(SqlDataSet *dataSet);
    SqlDataSet *dataSet() const { return m_set.data(); }

    // Returns the new column's index.
    int addColumn(const Column &column);
    int addColumn(const QString &field, const QString &caption = {}, int width = 80);
    void setColumns(const QList<Column> &columns);
    void clearColumns() { setColumns({}); }
    const Column &column(int column) const;
    void setColumn(int column, const Column &definition);
    // The defined columns (empty when the model shows every field of the set).
    QList<Column> columns() const { return m_columns; }

    int columnOfField(const QString &field) const; // -1 when no column shows it
    int columnByCaption(const QString &caption) const; // the first such column, or -1
    QString fieldOf(int column) const;
    QString captionOf(int column) const;
    // The set's field index behind a column, -1 when the set has no such field.
    int fieldIndexOf(int column) const;

    // The field's cells show the name its key has in the list, and a grid edits them with a
    // drop-down of the list's names that stores the key. nullptr removes it.
    void setFieldLookup(const QString &field, LookupList *list);
    LookupList *fieldLookup(const QString &field) const;

    // Nothing can be edited through the model.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Orders the set by the column's field (a sortable view's header calls this).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text a cell shows (empty for check-box cells).
    QString displayText(int row, int column) const;

signals:
    // The column definitions changed (the grid applies widths and delegates again).
    void columnsChanged();

private:
    void connectSet();
    void resolveFields();
    QList<Column> effectiveColumns() const;
    void setColumnsInternal(const QList<Column> &columns);

    QPointer<SqlDataSet> m_set;
    QList<Column> m_columns; // as defined
    QList<Column> m_shown; // what is shown: the definitions, or one column per field
    QList<int> m_fieldIndexes; // per shown column
    QList<QMetaObject::Connection> m_connections;
    bool m_readOnly = false;
    bool m_inReset = false;
    QHash<QString, QPointer<LookupList>> m_lookups; // lower-case field -> its list
};
