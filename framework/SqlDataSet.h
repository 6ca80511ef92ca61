#pragma once

#include "framework/SqlDataSetRowValues.h"
#include "framework/UpdateStatements.h"
#include "framework/zubase_global.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <utility>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;
class SqlDataSetRows;
struct DbReadBack;
struct SqlDataSetReadBack;

// A query whose whole result lives in memory, read and edited like the windows' datasets:
// a current row, fields by name (case-insensitive), calculated and lookup fields, a filter,
// locate, and edits held in a cache with their original values until applyUpdates() writes
// them through the update statements inside the caller's transaction.
//
// Rows are addressed by their position among the visible rows (0-based; the filter and deleted
// rows decide what is visible). recNo() is the 1-based form of the current position.
class ZUBASE_EXPORT SqlDataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
    Q_ENUM(UpdateStatus)
    enum class FieldKind { Data, Calculated, Lookup };

    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    // One row as a filter or a calculated field sees it: every field by name, calculated and
    // lookup fields included (a calculated field must not read itself).
    class ZUBASE_EXPORT Row
    {
    public:
        QVariant value(const QString &field) const;
        QVariant value(int fieldIndex) const;
        const SqlDataSet *dataSet() const { return m_set; }

    private:
        friend class SqlDataSet;
        Row(const SqlDataSet *set, int storageIndex, SqlDataSetRowValues values)
            : m_set(set), m_storage(storageIndex), m_values(values) {}
        const SqlDataSet *m_set;
        int m_storage;
        SqlDataSetRowValues m_values;
    };

    using RowFilter = std::function<bool(const Row &)>;
    using CalcFunction = std::function<QVariant(const Row &)>;

    explicit SqlDataSet(QObject *parent = nullptr);
    ~SqlDataSet() override;

    // --- statement and opening ---
    // Empty (the default) means the session's connection, as it stands when the set opens or
    // applies its updates.
    void setConnectionName(const QString &name);
    QString connectionName() const { return m_connectionName; }
    QString effectiveConnectionName() const;
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    // Values for the statement's ":name" placeholders (the name with or without the colon).
    // They stay set across open/close.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams();

    // Runs the statement and reads every row; the cursor stands on the first row. Throws AppError
    // with the database's message and leaves the set closed. Any pending cached change is lost.
    void open();
    // After the set's rows were written: reads the statement again, and when the set, without
    // pending changes, already shows exactly the rows read (the same fields, rows, order and
    // values) keeps them as shown, the views untouched, the cursor on the first row. When only
    // values differ (the same fields and as many rows, no filter or order of the set's own) it
    // takes them in place: one valueChanged (of the row that changed, or row -1 when several did),
    // valuesRenewed(), the cursor on the first row, no reset. Otherwise it takes the
    // rows read as open() does. Reads once either way. Returns whether it kept them unchanged.
    bool refresh();
    void close();
    // The read of the set's statement, with params over the values set for its placeholders, for
    // a transaction to run with its commit (DbTransaction::commit). The rows it reads are kept
    // for the refresh() that follows: it takes them instead of reading, as long as the statement,
    // its values and the connection are still those read and the set has read or added no row
    // since. dropReadBack() forgets rows not taken.
    DbReadBack readBack(const QVariantMap &params = {});
    void dropReadBack();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // --- fields (data fields in the statement's order, then calculated and lookup fields) ---
    int fieldCount() const;
    QString fieldName(int index) const;
    // -1 when there is no such field (case-insensitive).
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }
    QMetaType fieldType(int index) const;
    FieldKind fieldKind(int index) const;
    bool isNumericField(int index) const;

    // Display format and label are kept by field name across re-opens. Formats: "0", "0.00",
    // "#,##0.00" for numbers; date/time patterns such as "yyyy-MM-dd" for dates and timestamps.
    void setDisplayFormat(const QString &field, const QString &format);
    QString displayFormat(const QString &field) const;
    void setDisplayLabel(const QString &field, const QString &label);
    // The label, or the field name when none was set.
    QString displayLabel(const QString &field) const;
    // Bound editors and grid cells do not write a read-only field (kept by name across re-opens);
    // calculated and lookup fields are always read-only. Code may still set a data field.
    void setFieldReadOnly(const QString &field, bool readOnly);
    bool isFieldReadOnly(const QString &field) const;

    // A field computed from the row each time it is read.
    void addCalculatedField(const QString &name, QMetaType type, CalcFunction compute);
    // A field showing, for this row's keyField, resultField of the row of `source` whose
    // sourceKeyField equals it (null when none does).
    void addLookupField(const QString &name, const QString &keyField, SqlDataSet *source,
                        const QString &sourceKeyField, const QString &resultField);
    // A field showing values.value(the key field's text), null when absent.
    void addLookupField(const QString &name, const QString &keyField,
                        const QHash<QString, QVariant> &values);
    void removeExtraField(const QString &name);

    // --- rows and cursor ---
    int recordCount() const { return static_cast<int>(m_visible.size()); }
    bool isEmpty() const { return m_visible.empty(); }
    int currentRow() const { return m_current; } // -1 when empty or closed
    void setCurrentRow(int row);
    int recNo() const { return m_current + 1; } // 0 when empty or closed
    void setRecNo(int recNo) { setCurrentRow(recNo - 1); }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // The current row's value (the pending edit while editing); null when the set is closed or
    // empty. Throws AppError for a field the open set does not have.
    QVariant value(const QString &field) const;
    QVariant value(int fieldIndex) const;
    // A visible row's value, as value() (row in 0..recordCount()-1).
    QVariant valueAt(int row, const QString &field) const;
    QVariant valueAt(int row, int fieldIndex) const;
    // The value formatted with the field's display format.
    QString displayText(int row, int fieldIndex) const;
    // As FieldFormat::formatValue.
    static QString formatValue(const QVariant &value, const QString &format);

    // --- filter and locate ---
    // Rows for which the filter returns false are skipped by the cursor, recordCount() and
    // locate(). Edits do not re-run it; refilter() does.
    void setFilter(RowFilter filter);
    void clearFilter() { setFilter({}); }
    bool isFiltered() const { return static_cast<bool>(m_filter); }
    // The active filter, so that a dialog that filters the set for a while can put it back.
    RowFilter filter() const { return m_filter; }
    void refilter();
    // Moves to the first visible row whose fields match the values; false (cursor unmoved) when
    // none does.
    bool locate(const QStringList &fields, const QVariantList &values,
                LocateOptions options = NoLocateOptions);
    bool locate(const QString &field, const QVariant &value,
                LocateOptions options = NoLocateOptions);
    // The first visible row that matches, or -1; the cursor does not move.
    int find(const QStringList &fields, const QVariantList &values,
             LocateOptions options = NoLocateOptions) const;

    // --- bookmarks and order ---
    // A row's identity while the set stays open, whatever filter, order or edits come between
    // (0: no row). gotoBookmark posts a pending edit first and is false, the cursor unmoved, when
    // the row is out of sight or gone.
    using Bookmark = quint64;
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark bookmark);
    // Orders the rows by a field (nulls first when ascending; numbers as numbers, text by the
    // locale). The order is kept across re-opens until sort() is called with an empty field;
    // the cursor stays on its row. Rows added later stand where they were added.
    void sort(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);
    QString sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // The text keys are matched by, so that 5, 5.0 and "5" are the same key.
    static QString keyText(const QVariant &key);

    // --- editing (held in memory) ---
    // Moving the cursor, filtering or applying posts a pending edit first; a new row nobody has
    // typed into (defaults set in newRecord do not count) is dropped instead.
    void edit();   // an empty set starts an insert instead
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    // Edits the current row (starting the edit when browsing). Throws AppError for a calculated
    // or lookup field.
    void setValue(const QString &field, const QVariant &value);
    void post();
    // Sets a data field of a visible row (row in 0..recordCount()-1) as setValue() then post()
    // would on that row, but leaves the cursor and a pending edit of another row where they are.
    // The views hear of it as of setValue(), only when the value changes; loops over many rows
    // run it between disableControls() and enableControls() to tell them once. On the row being
    // edited it sets the pending edit, as setValue() does. Throws AppError as setValue().
    void setValueAt(int row, int fieldIndex, const QVariant &value);
    void cancel();
    void remove(); // deletes the current row; an unposted new row is just dropped

    // Loops that touch many rows suspend the views, footers and detail links: between the
    // outermost disableControls() and its enableControls() the set sends no row, value or cursor
    // signal. enableControls() then tells what happened at once: one reset bracket (aboutToReset
    // sent before the first change of rows or content) and currentChanged when rows were added,
    // removed or read; when only values changed, one valueChanged (of the row changed, or row -1
    // when several were), valuesRenewed(), and currentChanged when the cursor ended on another
    // row; nothing when nothing changed. Neither names a field: handlers of a field typed into
    // are not run for a batch.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // --- cached updates ---
    // Statements run for each modified, inserted and deleted row. ":col" is the row's value of
    // col (for a deleted row its original value), ":OLD_col" the value it was read with (null for
    // an inserted row).
    void setUpdateSql(const QStringList &modifySql, const QStringList &insertSql,
                      const QStringList &deleteSql);
    QStringList modifySql() const { return m_updates.modifySql(); }
    QStringList insertSql() const { return m_updates.insertSql(); }
    QStringList deleteSql() const { return m_updates.deleteSql(); }
    bool hasPendingUpdates() const;
    // Runs the statements for every cached change on the set's connection: first the deletions,
    // then the modifications, then the insertions, each group in the order the rows were first
    // changed (so a key can be deleted and added again in one batch). Posts a pending edit
    // first. All or nothing, under a transaction guard of its own that joins the caller's: on
    // the first failure it throws AppError, nothing is written and the cache stays for a retry.
    // An update or delete whose first statement matches no row fails (another user changed or
    // deleted it). Outside a caller's transaction it commits and forgets the cache itself;
    // inside one the caller commits and then calls commitUpdates().
    void applyUpdates();
    // Writes the set as a whole instead: runs clearSql with clearParams (it removes every stored
    // row the set stands for), then the insert statements for every row the set holds, in the
    // order they stand, whatever their cached status. For rows that no column addresses safely
    // (a number the save gives them again, a code that may stand twice). Same transaction, retry
    // and cache rules as applyUpdates().
    // An empty clearSql (rows of a document not stored yet) clears nothing.
    void applyReplacing(const QString &clearSql, const QVariantMap &clearParams);
    // Forgets the cache after the caller's commit: the rows as they stand become the originals.
    void commitUpdates();
    // Reverts every cached change.
    void cancelUpdates();
    // Reverts the cached change of one row only (its bookmark): a new row goes, a changed or
    // deleted one is back as it was read. The other rows keep theirs. A pending edit of that row
    // is cancelled first.
    void revertRow(Bookmark bookmark);
    UpdateStatus updateStatus(int row) const;
    UpdateStatus updateStatus() const { return updateStatus(m_current); }

    // --- master/detail ---
    // Re-opens this set with param = master's masterField whenever the master's current row
    // changes or the master opens; closes it when the master closes. nullptr unlinks. Each reopen
    // drops the detail's cached changes, so an edited detail is applied before the master moves.
    void setMasterLink(SqlDataSet *master, const QString &paramName, const QString &masterField);
    // The same with several parameters, each (param, masterField): the rows of a document that
    // also show a value of another of its header's columns (the stock of its storage).
    using MasterLinks = QList<std::pair<QString, QString>>;
    void setMasterLink(SqlDataSet *master, const MasterLinks &links);
    SqlDataSet *master() const { return m_master.data(); }

signals:
    // The model's hooks: the whole content changes (open, close, filter, cancelUpdates).
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    // A value of a visible row changed (field empty when the whole row may have changed;
    // row -1 when every row may have, as when a lookup source changes).
    void valueChanged(int row, const QString &field);
    void currentChanged(int row);
    // Values of rows were taken in together without a reset (refresh() read new values in place,
    // or enableControls() after values were set): sets linked as details read theirs again, as
    // after a reset.
    void valuesRenewed();
    void stateChanged(SqlDataSet::State state);
    // A new row was started by insert()/append(); values set now are its defaults.
    void newRecord();

private:
    friend struct SqlDataSetReadBack; // holds the fields of a read
    struct FieldDef
    {
        QString name;
        QMetaType type;
    };
    struct ExtraField
    {
        QString name;
        QMetaType type;
        FieldKind kind = FieldKind::Calculated;
        CalcFunction compute;
        QString keyField;
        QPointer<SqlDataSet> source;
        QString sourceKeyField;
        QString resultField;
        QHash<QString, QVariant> table;
        bool fromTable = false;
        QList<QMetaObject::Connection> connections;
    };

    static bool sameValues(const QList<QVariant> &a, const QList<QVariant> &b);
    bool live() const { return m_disabled == 0; }
    int dataFieldCount() const { return static_cast<int>(m_fields.size()); }
    int resolveField(const QString &field) const;
    void rebuildFieldIndex();
    QVariant fieldValue(int storage, const SqlDataSetRowValues &values, int fieldIndex) const;
    SqlDataSetRowValues valuesOf(int storage) const;
    bool editing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool accepts(int storage) const;
    void rebuildVisible();
    int visibleIndexOf(int storage) const;
    void moveTo(int row, bool bof, bool eof);
    void setState(State state);
    void checkOpen() const;
    void checkBrowse(); // posts a pending edit (drops an untouched new row)
    void startInsert(int row);
    void removeVisible(int row);
    void changed(int row, const QString &field);
    QString describe() const;
    QVariant lookupIn(const QString &keyField, const QVariant &key, const QString &resultField) const;
    void masterChanged(bool force);
    void resetContent(const std::function<void()> &change);
    // Reads the open statement's rows into a new store; fields become its columns as the
    // statement names them, their types decided on the way.
    std::unique_ptr<SqlDataSetRows> readRows(QSqlQuery &query, bool sqlite, std::vector<FieldDef> &fields);
    // The statement's placeholders with the values set for them (matched whatever their case).
    QVariantMap statementParams() const;
    // Keeps the rows of a read back (in SqlDataSetReadBack.cpp).
    void keepReadBack(const QString &connection, const QVariantMap &params, QSqlQuery &query);
    // refresh() on the rows read back, when there are rows to take: whether it kept the shown ones.
    std::optional<bool> refreshFromReadBack();
    // Swaps in rows just read: the views see one reset.
    void adoptRows(std::vector<FieldDef> fields, std::unique_ptr<SqlDataSetRows> rows);
    // Whether the visible rows are exactly these, read by the set's statement.
    bool shows(const std::vector<FieldDef> &fields, const SqlDataSetRows &rows) const;
    // Whether the fields read are the set's data fields (names whatever their case, types).
    bool sameFields(const std::vector<FieldDef> &fields) const;
    // Rows the set's statement read again, while the set browses without pending changes: kept
    // when the set shows them already, their values taken in place when only values differ,
    // adopted otherwise. Returns whether they were kept.
    bool takeRead(std::vector<FieldDef> fields, std::unique_ptr<SqlDataSetRows> rows);
    // The values of rows read again taken in place of those shown, when the set holds exactly
    // as many rows, every one visible in its stored order; false (nothing done) otherwise.
    bool takeValues(std::unique_ptr<SqlDataSetRows> &rows);
    // A value of a row changed (-1: of every row): told now, or noted for enableControls().
    void tellChanged(int row, const QString &field);
    // A change of rows or content while the controls are disabled: the reset bracket opens.
    void contentChangesHidden();
    // Drops rows out of the cache; returns old storage index -> new one (-1: dropped).
    std::vector<int> compact(bool dropChanges);
    void placeCursorAfterReset(int row);
    // The part applyUpdates() and applyReplacing() share: the changes written all or nothing
    // under a guard of their own, after `before` ran on the same connection.
    void writeChanges(const UpdateStatements::Changes &changes,
                      const std::function<void(const QSqlDatabase &)> &before);
    // Reorders storage by the sort field; returns old storage index -> new one (empty when
    // nothing moved: no sort field, or one the set does not have).
    std::vector<int> sortRows();

    QString m_connectionName;
    QString m_sql;
    QStringList m_sqlPlaceholders; // of m_sql, found when it is set
    QVariantMap m_params;
    State m_state = State::Inactive;

    std::vector<FieldDef> m_fields; // data fields of the open result
    std::vector<ExtraField> m_extra; // calculated and lookup fields, kept across opens
    QHash<QString, int> m_fieldIndex; // name in lower case, and as spelled -> index
    QHash<QString, QString> m_formats; // lower-case name -> display format
    QHash<QString, QString> m_labels;
    QSet<QString> m_readOnlyFields; // lower case
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    quint64 m_nextRowId = 0;

    std::unique_ptr<SqlDataSetRows> m_rows; // every row read or added, deleted ones included
    std::vector<int> m_visible; // storage indexes of the visible rows, in order
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    RowFilter m_filter;
    int m_disabled = 0;
    // While the controls are disabled: the cursor as they were disabled, whether the reset bracket
    // is open, and the row whose values changed (kNoRow: none, -1: several).
    static constexpr int kNoRow = -2;
    int m_disabledAt = -1;
    bool m_resetHidden = false;
    int m_changedHidden = kNoRow;

    // The pending edit of the current row (Edit or Insert state).
    QList<QVariant> m_buffer;
    int m_editStorage = -1;
    bool m_modified = false;
    bool m_inNewRecord = false;
    quint64 m_changeSeq = 0;

    UpdateStatements m_updates;

    QPointer<SqlDataSet> m_master;
    MasterLinks m_masterLinks; // (param key, master field)
    QList<QVariant> m_masterKey;
    QList<QMetaObject::Connection> m_masterConnections;

    // Rows read back with a commit, not taken yet (SqlDataSetReadBack.cpp).
    std::shared_ptr<SqlDataSetReadBack> m_readBack;

    // key field (lower case) -> key text -> visible row; built on demand for lookups into this set.
    mutable QHash<QString, QHash<QString, int>> m_lookupIndex;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SqlDataSet::LocateOptions)
