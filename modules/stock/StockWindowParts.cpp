#include "modules/stock/StockWindowParts.h"

#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"

#include <QGridLayout>
#include <QLabel>

SqlDataSet *StockWindowParts::storageList(QWidget *owner, const QString &name)
{
    auto *set = new SqlDataSet(owner);
    set->setObjectName(name);
    set->setSql(QStringLiteral("select * from zu_storage order by storage_id"));
    return set;
}

FieldLineEdit *StockWindowParts::fieldEditor(QWidget *parent, const QString &name, SqlDataSet *set,
                                             const QString &field, bool readOnly)
{
    auto *edit = new FieldLineEdit(parent);
    edit->setObjectName(name);
    edit->setDataSource(set, field);
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel *StockWindowParts::valueLabel(QGridLayout *layout, QWidget *parent, int row, int column,
                                     const QString &caption, const QString &name)
{
    layout->addWidget(new QLabel(caption, parent), row, column, Qt::AlignRight);
    auto *value = new QLabel(parent);
    value->setObjectName(name);
    layout->addWidget(value, row, column + 1);
    return value;
}

QLabel *StockWindowParts::stateLabel(QGridLayout *layout, QWidget *parent, int row, int column)
{
    auto *state = new QLabel(parent);
    state->setObjectName(QStringLiteral("lbState"));
    state->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    layout->addWidget(state, row, column, 2, 2, Qt::AlignCenter);
    return state;
}

void StockWindowParts::addColumns(DataGrid *grid, const QList<Column> &columns, const QStringList &editable)
{
    for (const Column &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        const int column = grid->addColumn(field, QString::fromUtf8(c.caption), c.width);
        grid->setColumnReadOnly(column, !editable.contains(field));
        if (*c.format)
            grid->setColumnDisplayFormat(column, QString::fromLatin1(c.format));
    }
}
