#pragma once

#include <functional>

#include "framework/zubase_global.h"

#include <QStyledItemDelegate>

// Paints and edits the cells of a DataGrid: cells whose text holds the search keyword in red,
// check boxes, and the "…" button of pick columns (a click on it, or on the button of the cell's
// editor, is reported by pickClicked). Lookup columns are edited with a drop-down of names that
// stores the key; every other editor is a plain line edit: the set converts the text.
class LookupList;

class ZUBASE_EXPORT DataGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DataGridDelegate(QObject *parent = nullptr);

    // The keyword as the user typed it; cells are matched by the trimmed text, case-sensitive.
    void setSearchText(const QString &text);
    QString searchText() const { return m_searchText; }

    // A cell for which the rule holds is drawn in red whatever the keyword (a stock that is out).
    using CellAlarm = std::function<bool(const QModelIndex &index)>;
    void setCellAlarm(CellAlarm alarm) { m_alarm = std::move(alarm); }

    // Public so that what a cell will be painted with can be checked.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    static bool hasPickButton(const QModelIndex &index);
    // Where the "…" button of a pick cell is drawn.
    static QRect pickButtonRect(const QRect &cell);
    static QString editText(const QVariant &value);
    // The list a lookup column shows its keys by (see DataSetModel::setFieldLookup), or nullptr.
    static LookupList *lookupOf(const QModelIndex &index);

signals:
    void pickClicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QString m_searchText;
    CellAlarm m_alarm;
};
