/*
 * Lets the user reorder, resize, show and hide the columns of a grid through a small table.
 * Loading merges the grid's columns into the stored layout and fills the table from the result.
 * The table then holds the edits: moving a row swaps cells, and nothing is written until OK reads
 * the rows back. OK stores them, reads the stored layout again and applies it to the grid. The
 * grid and key remembered at loading serve both the reset button and OK, so loading has to come
 * before either.
 */
#include "framework/grid/ufrmColumn.h"

#include "framework/DataGrid.h"
#include "framework/GuardedCall.h"
#include "framework/grid/GridColumnLayout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column numbers of the chooser's table; the order has to match the header labels set in the
// constructor.
enum Column { Number, Caption, Width, Shown };

// The object name is set so that the button can be found by it. Auto-default is off so that Enter,
// pressed while editing a width, does not also click a button.
QPushButton *addButton(QWidget *parent, QLayout *layout, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

} // namespace

TfrmColumn::TfrmColumn(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColumn"));
    setWindowTitle(QStringLiteral("表格列自定义"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(359, 355);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("cxGrid1TableView1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("宽度"), QStringLiteral("是否显示")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setFixedHeight(24);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The last column takes the room the three fixed widths leave.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSortingEnabled(false);
    m_grid->setColumnWidth(Number, 40);
    m_grid->setColumnWidth(Caption, 100);
    m_grid->setColumnWidth(Width, 70);

    auto *buttons = new QHBoxLayout;
    QPushButton *up = addButton(this, buttons, "cxButton4", QStringLiteral("上移"));
    QPushButton *down = addButton(this, buttons, "cxButton5", QStringLiteral("下移"));
    QPushButton *reset = addButton(this, buttons, "cxButton3", QStringLiteral("恢复默认值"));
    buttons->addStretch();
    QPushButton *ok = addButton(this, buttons, "cxButton1", QStringLiteral("确定(&O)"));
    QPushButton *cancel = addButton(this, buttons, "cxButton2", QStringLiteral("取消(&Ｃ)"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TfrmColumn::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Loads again with the remembered grid and key, which replaces unsaved edits in the table with
    // the stored layout.
    connect(reset, &QPushButton::clicked, this, [this] {
        guardedCall(this, [this] { myLoadGridColumns(m_view, m_key); });
    });
    connect(up, &QPushButton::clicked, this, [this] { moveFocusedRow(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveFocusedRow(1); });

    // Centred on the main window (the chooser has no owner).
    if (QWidget *main = QApplication::activeWindow())
        move(main->frameGeometry().center() - rect().center());
}

// The merge is saved at once, so newly added columns stay in the file even when the user cancels.
// A null view adds no columns and just shows what is stored under the key.
void TfrmColumn::myLoadGridColumns(DataGrid *view, const QString &key)
{
    m_view = view;
    m_key = key;
    const ColumnLayout current = view ? GridColumnLayout::current(*view) : ColumnLayout{};
    showLayout(ColumnLayoutStore().extend(key, current));
}

void TfrmColumn::showLayout(const ColumnLayout &layout)
{
    // Going through 0 rows deletes the old items, so no cell of an earlier layout survives.
    m_grid->setRowCount(0);
    m_grid->setRowCount(static_cast<int>(layout.size()));
    // Narrower once a scroll bar takes its room.
    m_grid->setColumnWidth(Caption, layout.size() < 18 ? 100 : 80);
    for (int row = 0; row < layout.size(); ++row) {
        const ColumnLayoutEntry &entry = layout.at(row);
        auto *number = new QTableWidgetItem;
        number->setData(Qt::DisplayRole, row + 1);
        number->setTextAlignment(Qt::AlignCenter);
        // No editable flag: the number follows from the row and the caption is what ties an entry
        // to its grid column.
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *caption = new QTableWidgetItem(entry.caption);
        caption->setTextAlignment(Qt::AlignCenter);
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *width = new QTableWidgetItem;
        // Stored as an int, not as text, so the cell is edited as a number and rows() gets it back
        // with toInt().
        width->setData(Qt::EditRole, entry.width);
        width->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        auto *shown = new QTableWidgetItem;
        shown->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        shown->setCheckState(entry.visible ? Qt::Checked : Qt::Unchecked);
        // The table takes ownership of the items.
        m_grid->setItem(row, Number, number);
        m_grid->setItem(row, Caption, caption);
        m_grid->setItem(row, Width, width);
        m_grid->setItem(row, Shown, shown);
    }
    if (!layout.isEmpty())
        m_grid->setCurrentCell(0, Caption);
}

// Relies on showLayout having put an item in each cell. The number column is not read, as the row
// order already carries it.
ColumnLayout TfrmColumn::rows() const
{
    ColumnLayout layout;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        layout.append({m_grid->item(row, Caption)->text(),
                       m_grid->item(row, Width)->data(Qt::EditRole).toInt(),
                       m_grid->item(row, Shown)->checkState() == Qt::Checked});
    }
    return layout;
}

// The order matters: an exception while storing skips both the apply and accept(), so the grid
// keeps its columns and the dialog is not accepted.
void TfrmColumn::okClicked()
{
    guardedCall(this, [this] {
        const ColumnLayoutStore store;
        store.replace(m_key, rows());
        // The pointer turns null when the grid is destroyed; the layout is stored all the same.
        if (m_view) {
            if (const std::optional<ColumnLayout> stored = store.layout(m_key))
                GridColumnLayout::apply(*m_view, *stored);
        }
        accept();
    });
}

// Swaps the current row with its neighbour, step -1 for up and 1 for down. From row 2 with step
// -1, rows 2 and 1 trade places.
void TfrmColumn::moveFocusedRow(int step)
{
    const int row = m_grid->currentRow();
    const int other = row + step;
    // Without a current row the index is -1; the first row cannot go up nor the last one down.
    if (row < 0 || other < 0 || other >= m_grid->rowCount())
        return;
    // Number is left out, so the numbering still runs 1, 2, 3 from the top after a move.
    for (int column : {Caption, Width, Shown}) {
        // takeItem hands the item over without deleting it. Both are taken before either is set,
        // because setItem deletes an item it replaces.
        QTableWidgetItem *a = m_grid->takeItem(row, column);
        QTableWidgetItem *b = m_grid->takeItem(other, column);
        m_grid->setItem(row, column, b);
        m_grid->setItem(other, column, a);
    }
    // The selection follows the moved row, so repeated clicks carry the same entry further.
    m_grid->setCurrentCell(other, m_grid->currentColumn() < 0 ? Caption : m_grid->currentColumn());
}
