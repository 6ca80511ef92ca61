#pragma once

#include "framework/SqlDataSet.h"
#include "framework/zubase_global.h"

#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>

class DataGridDelegate;
class DataGridFooter;
class DataSetModel;

// The grid of every window: a table view over a SqlDataSet whose current row follows the set's
// and the other way round. Columns are addressed by caption and by position; a footer under the
// rows shows counts and sums; the search keyword paints matching cells red; pick columns carry a
// "…" button; Enter moves on to the next editable cell and then to the next row.
class ZUBASE_EXPORT DataGrid : public QTableView
{
    Q_OBJECT

public:
    // Return true to take Enter over (the grid then does not move on).
    using EnterHandler = std::function<bool(int row, const QString &field)>;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSet(SqlDataSet *dataSet);
    SqlDataSet *dataSet() const;
    DataSetModel *dataModel() const { return m_model; }
    DataGridDelegate *gridDelegate() const { return m_delegate; }

    // --- columns (logical indexes; a position is where the column stands now) ---
    int addColumn(const QString &field, const QString &caption, int width = 80);
    int columnByCaption(const QString &caption) const;
    int columnOfField(const QString &field) const;
    QString columnCaption(int column) const;
    QString columnField(int column) const;
    int columnAtPosition(int position) const;
    int columnPosition(int column) const;
    void moveColumn(int column, int position);
    void setColumnReadOnly(int column, bool readOnly);
    void setColumnCheckBox(int column, bool checkBox);
    void setColumnPickButton(int column, bool pickButton);
    void setColumnDisplayFormat(int column, const QString &format);
    // The column's field holds a key of `source`: cells show its listField, and the editor is a
    // drop-down of those names that stores keyField.
    void setColumnLookup(int column, SqlDataSet *source, const QString &keyField,
                         const QString &listField);
    // Nothing in the grid can be edited.
    void setReadOnly(bool readOnly);

    // The field of the current column, empty when none.
    QString currentField() const;
    // Puts the focus cell on this field's column of the current row.
    void focusField(const QString &field);

    // --- footer ---
    void setFooterSum(const QString &field);
    void setFooterCount(const QString &field);
    void clearFooter();
    bool hasFooter() const { return !m_footerKinds.isEmpty(); }
    // The sum (double) or the count (int) shown under the field; null when none is set.
    QVariant footerValue(const QString &field) const;
    // The text shown under a column.
    QString footerText(int column) const;
    QWidget *footerWidget() const;

    // --- search keyword ---
    void setSearchText(const QString &text);
    QString searchText() const;

    void setEnterHandler(EnterHandler handler) { m_enterHandler = std::move(handler); }

signals:
    void pickRequested(int row, const QString &field);
    void rowDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class FooterKind { Sum, Count };

    void applyColumnWidths();
    void syncFromDataSet(int row);
    void syncToDataSet(const QModelIndex &current, const QModelIndex &previous);
    void footerDirty();
    void enterPressed();
    int footerHeight() const;
    bool isEditableColumn(int column) const;

    DataSetModel *m_model = nullptr;
    DataGridDelegate *m_delegate = nullptr;
    DataGridFooter *m_footer = nullptr;
    QPointer<SqlDataSet> m_set;
    QList<QMetaObject::Connection> m_setConnections;
    QHash<QString, FooterKind> m_footerKinds; // lower-case field -> what its footer cell shows
    mutable QHash<QString, QVariant> m_footerCache;
    EnterHandler m_enterHandler;
    bool m_syncing = false;
    int m_rowsChanging = 0;
    bool m_placingFooter = false;
};
