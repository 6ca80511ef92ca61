/*
 * Drives a DataGrid bound to a SqlDataSet through real mouse and key events, direct model calls
 * and changes made in the set, then checks that both sides agree. The path under test runs from
 * the SQLite table into the set, through the grid's model to cells, footer and delegate, and back
 * from an edit into the set. Row numbers in the model, the grid and the set's currentRow() count
 * from 0, while setRecNo() counts from 1. The tests start from the same three rows built by the
 * fixture, so expected sums and positions can be worked out from them.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/DataGridDelegate.h"
#include "framework/DataSetModel.h"
#include "framework/SqlDataSet.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <stdexcept>

// A grid over three goods rows on SQLite, shown offscreen:
// 选择 (check box), 代码 (read-only), 名称, 数量 (footer sum), 单价, with a "…" button on 名称.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database has to exist before the set opens, since the set reaches it by connection
        // name.
        m_database = std::make_unique<TestDatabase>(Backend::Sqlite);
        Sql::exec(m_database->db(),
                  QStringLiteral("create table t_goods(selected integer, code varchar(10), name varchar(20), "
                                 "qty numeric(18,4), price numeric(18,4))"));
        // The quantities add up to 1 + 2 + 3.25 = 6.25, the starting footer sum. Codes ascend, so
        // with the "order by code" below G1, G2 and G3 sit in rows 0, 1 and 2.
        const QList<std::tuple<QString, QString, double, double>> rows{
            {"G1", "apple pie", 1, 2.5}, {"G2", "banana", 2, 3}, {"G3", "cherry", 3.25, 1}};
        for (const auto &[code, name, qty, price] : rows) {
            Sql::exec(m_database->db(),
                      QStringLiteral("insert into t_goods values(0,:c,:n,:q,:p)"),
                      {{"c", code}, {"n", name}, {"q", qty}, {"p", price}});
        }
        m_set.setConnectionName(m_database->connectionName());
        m_set.setSql(QStringLiteral("select selected,code,name,qty,price from t_goods order by code"));
        m_set.open();

        // The set is already open when the grid receives it, so the grid must pick up the existing
        // rows and not wait for a later open.
        m_grid.setDataSet(&m_set);
        const int selected = m_grid.addColumn("selected", "选择", 40);
        m_grid.setColumnCheckBox(selected, true);
        m_grid.setColumnReadOnly(m_grid.addColumn("code", "代码"), true);
        m_grid.setColumnPickButton(m_grid.addColumn("name", "名称", 120), true);
        // The two-decimal format is what makes 20 read "20.00" in a cell and 53.5 read "53.50" in
        // the footer.
        m_grid.setColumnDisplayFormat(m_grid.addColumn("qty", "数量"), "0.00");
        m_grid.addColumn("price", "单价");
        // A count goes on one column and a sum on another; 单价 gets neither, so its footer text
        // stays empty.
        m_grid.setFooterCount("code");
        m_grid.setFooterSum("qty");
        m_grid.resize(600, 300);
        m_grid.show();
        // Clicks are aimed with visualRect(), which needs a laid-out, shown grid. A fatal failure
        // in SetUp makes gtest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_grid));
    }

    // Looks the column up by caption and builds the index from the model's column number, not the
    // shown position, so it still finds the right cell after columns are moved or hidden.
    QModelIndex cell(int row, const QString &caption) const
    {
        return m_grid.dataModel()->index(row, m_grid.columnByCaption(caption));
    }

    // Lets the delegate fill a style option as it would for painting and reads the text colour
    // from it, so no pixels need comparing. The option starts with the grid's own palette, so an
    // unmarked cell yields the normal colour.
    QColor textColour(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.palette = m_grid.palette();
        option.widget = &m_grid;
        m_grid.gridDelegate()->initStyleOption(&option, index);
        return option.palette.color(QPalette::Text);
    }

    // Members are destroyed in reverse order: the grid goes before the set it shows, and the set
    // before the database whose connection it uses.
    MessageBoxRecorder m_boxes;
    std::unique_ptr<TestDatabase> m_database;
    SqlDataSet m_set;
    DataGrid m_grid;
};

TEST_F(GridTest, CurrentRowFollowsTheSetBothWays)
{
    // Record number 3 is row 2, because record numbers start at 1.
    m_set.setRecNo(3);
    EXPECT_EQ(m_grid.currentIndex().row(), 2);
    ASSERT_TRUE(m_set.locate("code", "G2"));
    EXPECT_EQ(m_grid.currentIndex().row(), 1);

    m_grid.setCurrentIndex(cell(0, "数量"));
    EXPECT_EQ(m_set.currentRow(), 0);
    EXPECT_EQ(m_set.value("code").toString(), "G1");

    // One key is sent to the viewport and one to the grid itself; both must move the cursor, from
    // G1 over G2 to G3.
    QTest::keyClick(m_grid.viewport(), Qt::Key_Down);
    QTest::keyClick(&m_grid, Qt::Key_Down);
    EXPECT_EQ(m_set.value("code").toString(), "G3");

    // visualRect() answers in viewport coordinates, so the click has to be sent to the viewport
    // and not to the grid.
    const QRect rect = m_grid.visualRect(cell(1, "代码"));
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(m_set.value("code").toString(), "G2");
}

TEST_F(GridTest, FooterCountAndSumFollowEdits)
{
    EXPECT_EQ(m_grid.footerValue("code").toInt(), 3);
    // 1 + 2 + 3.25.
    EXPECT_DOUBLE_EQ(m_grid.footerValue("qty").toDouble(), 6.25);
    EXPECT_EQ(m_grid.footerText(m_grid.columnByCaption("数量")), "6.25");
    EXPECT_TRUE(m_grid.footerText(m_grid.columnByCaption("单价")).isEmpty());

    // An edit typed into the grid.
    m_grid.setCurrentIndex(cell(1, "数量"));
    m_grid.edit(cell(1, "数量"));
    // An item view creates its cell editors as children of the viewport, so the open editor is
    // found there.
    auto *editor = m_grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Selecting the old text first makes the typed digits replace it and not join it.
    editor->selectAll();
    QTest::keyClicks(editor, "12");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's delegate commits on Return through a queued call, so the check has to let the event
    // loop run until the value arrives.
    QTRY_COMPARE(m_set.valueAt(1, "qty").toDouble(), 12.0);
    // G2's quantity went from 2 to 12: 1 + 12 + 3.25 = 16.25.
    EXPECT_DOUBLE_EQ(m_grid.footerValue("qty").toDouble(), 16.25);
    EXPECT_EQ(m_grid.footerText(m_grid.columnByCaption("数量")), "16.25");

    // Rows added and removed through the set.
    m_set.append();
    // The appended row adds 0.75, which takes the sum from 16.25 to 17.
    m_set.setValue("qty", 0.75);
    m_set.post();
    EXPECT_EQ(m_grid.footerValue("code").toInt(), 4);
    EXPECT_DOUBLE_EQ(m_grid.footerValue("qty").toDouble(), 17.0);
    // The first row is G1 with quantity 1, so removing it brings the count from 4 back to 3 and
    // the sum from 17 to 16.
    m_set.first();
    m_set.remove();
    EXPECT_EQ(m_grid.footerText(m_grid.columnByCaption("代码")), "3");
    EXPECT_DOUBLE_EQ(m_grid.footerValue("qty").toDouble(), 16.0);

    // The footer sits below the rows, across the viewport.
    QWidget *footer = m_grid.footerWidget();
    EXPECT_TRUE(footer->isVisible());
    // QRect::bottom() is the last pixel row inside the rectangle, so a footer directly under the
    // viewport starts one below it.
    EXPECT_GE(footer->geometry().top(), m_grid.viewport()->geometry().bottom());
    EXPECT_LE(footer->geometry().bottom(), m_grid.rect().bottom());
}

// Rows read again with values another client changed: the cells and the footer show them, the
// grid's current row goes to the first as the set's cursor does, and the grid is not rebuilt.
TEST_F(GridTest, ValuesReadAgainInPlaceReachTheCellsAndTheFooter)
{
    // Starting on the last row makes the jump to the first one visible; from row 0 the check on
    // the current row would prove nothing.
    m_grid.setCurrentIndex(cell(2, "名称"));
    ASSERT_EQ(m_set.currentRow(), 2);
    // These updates go straight to the database, so the set still holds the old values until
    // refresh().
    Sql::exec(m_database->db(), QStringLiteral("update t_goods set qty=qty*10 where code in ('G2','G3')"));
    Sql::exec(m_database->db(), QStringLiteral("update t_goods set name='big cherry' where code='G3'"));
    // The spy is created after the fixture has filled the grid, so it counts just the resets that
    // refresh() causes.
    QSignalSpy resets(m_grid.dataModel(), &QAbstractItemModel::modelReset);
    // A false result goes together with zero model resets here: the same three rows came back and
    // their values were replaced in place.
    EXPECT_FALSE(m_set.refresh());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(m_grid.dataModel()->data(cell(1, "数量")).toString(), "20.00");
    EXPECT_EQ(m_grid.dataModel()->data(cell(2, "数量")).toString(), "32.50");
    EXPECT_EQ(m_grid.dataModel()->data(cell(2, "名称")).toString(), "big cherry");
    // 1 + 2 * 10 + 3.25 * 10 = 53.5.
    EXPECT_EQ(m_grid.footerText(m_grid.columnByCaption("数量")), "53.50");
    EXPECT_EQ(m_grid.currentIndex().row(), 0);
    // The current row changes but the column stays where the user was.
    EXPECT_EQ(m_grid.currentIndex().column(), m_grid.columnByCaption("名称"));
}

TEST_F(GridTest, SearchTextPaintsMatchingCellsRed)
{
    // If the normal text were already red, the cases below could not tell a match from a miss.
    const QColor normal = textColour(cell(0, "名称"));
    ASSERT_NE(normal, QColor(Qt::red));
    // An empty keyword needs its own rule, because QString::contains() finds an empty string in
    // any text. The blank keyword becomes empty once trimmed and must mark nothing either.
    const struct
    {
        const char *keyword;
        int row;
        const char *caption;
        bool red;
    } cases[] = {
        {" pie ", 0, "名称", true},   // trimmed
        {"pie", 1, "名称", false},    // another row
        {"Pie", 0, "名称", false},    // case counts
        {"2.5", 0, "单价", true},     // numbers as shown
        {"G", 2, "代码", true},
        {"", 0, "名称", false},       // nothing marked
        {"   ", 0, "名称", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("'") + c.keyword + "' " + c.caption);
        // The table holds plain char pointers with Chinese captions, so they are decoded as UTF-8
        // before use.
        m_grid.setSearchText(QString::fromUtf8(c.keyword));
        const QColor colour = textColour(cell(c.row, QString::fromUtf8(c.caption)));
        EXPECT_EQ(colour == QColor(Qt::red), c.red);
    }
}

TEST_F(GridTest, CheckBoxColumnTogglesTheValue)
{
    const QModelIndex box = cell(1, "选择");
    EXPECT_EQ(box.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The cell shows its box alone; without this the stored 0 would appear as text beside it.
    EXPECT_TRUE(box.data(Qt::DisplayRole).toString().isEmpty());

    // The style works out the box's place from the option, so the rectangle and the delegate's
    // settings must be in before subElementRect() is asked. A click elsewhere in the cell might
    // miss the box.
    QStyleOptionViewItem option;
    option.rect = m_grid.visualRect(box);
    option.widget = &m_grid;
    m_grid.gridDelegate()->initStyleOption(&option, box);
    const QRect indicator =
        m_grid.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &m_grid);
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, indicator.center());
    EXPECT_EQ(m_set.valueAt(1, "selected").toInt(), 1);
    EXPECT_EQ(m_set.state(), SqlDataSet::State::Browse); // posted at once
    // Posting ends the edit, yet the row still carries its Modified mark.
    EXPECT_EQ(m_set.updateStatus(1), SqlDataSet::UpdateStatus::Modified);

    // The click left this cell current, so the space bar toggles the same row back from 1 to 0.
    QTest::keyClick(&m_grid, Qt::Key_Space);
    EXPECT_EQ(m_set.valueAt(1, "selected").toInt(), 0);
}

TEST_F(GridTest, ReadOnlyColumnsAndComputedFieldsAreNotEditable)
{
    // The field joins a set that is already open, and the column is added after it, so values must
    // be computed for rows read earlier.
    m_set.addCalculatedField("amount", QMetaType(QMetaType::Double),
                             [](const SqlDataSet::Row &r) {
                                 return r.value("qty").toDouble() * r.value("price").toDouble();
                             });
    const int amount = m_grid.addColumn("amount", "金额");
    DataSetModel *model = m_grid.dataModel();
    EXPECT_FALSE(model->flags(cell(0, "代码")) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, amount)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(cell(0, "名称")) & Qt::ItemIsEditable);
    // The model itself refuses the write, so a caller that ignores the flags cannot change the
    // field either.
    EXPECT_FALSE(model->setData(cell(0, "代码"), "X"));
    EXPECT_EQ(m_set.valueAt(0, "code").toString(), "G1");
    // Row 2 is G3: 3.25 * 1 = 3.25.
    EXPECT_EQ(model->data(model->index(2, amount)).toString(), "3.25");
    EXPECT_EQ(model->data(cell(0, "数量"), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    // The grid-wide switch overrides the column settings: 名称 was editable a moment ago, and the
    // check box can no longer be toggled.
    m_grid.setReadOnly(true);
    EXPECT_FALSE(model->flags(cell(0, "名称")) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(cell(0, "选择")) & Qt::ItemIsUserCheckable);
}

TEST_F(GridTest, RefusedValueShowsTheErrorAndKeepsTheRow)
{
    EXPECT_FALSE(m_grid.dataModel()->setData(cell(0, "数量"), "abc"));
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().first().text.contains("abc"));
    // The failed edit is ended, not left open, so the row is back in Browse with its old quantity
    // of 1.
    EXPECT_EQ(m_set.state(), SqlDataSet::State::Browse);
    EXPECT_DOUBLE_EQ(m_set.valueAt(0, "qty").toDouble(), 1.0);
}

TEST_F(GridTest, PickButtonReportsRowAndField)
{
    QSignalSpy picks(&m_grid, &DataGrid::pickRequested);
    // The rectangle comes from the delegate's own function, so the click follows the button if its
    // size or place changes.
    const QRect button = DataGridDelegate::pickButtonRect(m_grid.visualRect(cell(2, "名称")));
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_EQ(picks.count(), 1);
    // The signal carries the row first and then the field name, "name", not the caption 名称.
    EXPECT_EQ(picks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(picks.at(0).at(1).toString(), "name");
    EXPECT_EQ(m_set.currentRow(), 2);

    // The button of the open editor keeps what was typed, then reports.
    m_grid.setCurrentIndex(cell(0, "名称"));
    m_grid.edit(cell(0, "名称"));
    auto *editor = m_grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("apricot");
    // The button is the editor's sole action, which is why first() below is sure to trigger it.
    ASSERT_EQ(editor->actions().size(), 1);
    // No Return is pressed, so the text reaches the set just because the button commits it. A
    // listener that reads the row on the signal would otherwise see "apple pie".
    editor->actions().first()->trigger();
    ASSERT_EQ(picks.count(), 2);
    EXPECT_EQ(picks.at(1).at(0).toInt(), 0);
    EXPECT_EQ(m_set.valueAt(0, "name").toString(), "apricot");
}

TEST_F(GridTest, EnterMovesToTheNextEditableCell)
{
    // Enter walks the editable cells from left to right, then goes on with the row below.
    const struct
    {
        int row;
        const char *from;
        int toRow;
        const char *to;
    } cases[] = {
        {0, "选择", 0, "名称"}, // 代码 is read-only
        {0, "名称", 0, "数量"},
        {0, "单价", 1, "选择"}, // the last editable cell goes to the next row
        {2, "单价", 2, "单价"}, // nowhere to go on the last row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " row " + std::to_string(c.row));
        m_grid.setCurrentIndex(cell(c.row, QString::fromUtf8(c.from)));
        QTest::keyClick(&m_grid, Qt::Key_Return);
        EXPECT_EQ(m_grid.currentIndex(), cell(c.toRow, QString::fromUtf8(c.to)));
    }

    // Moved columns are walked in their shown order.
    m_grid.moveColumn(m_grid.columnByCaption("单价"), 0);
    // columnAtPosition() turns a shown position into the model's column number, the inverse of
    // columnPosition().
    EXPECT_EQ(m_grid.columnAtPosition(0), m_grid.columnByCaption("单价"));
    // 单价 led to the next row when it was last; now it is first, so Enter stays in row 0 and goes
    // to 选择 beside it.
    m_grid.setCurrentIndex(cell(0, "单价"));
    QTest::keyClick(&m_grid, Qt::Key_Return);
    EXPECT_EQ(m_grid.currentIndex(), cell(0, "选择"));

    // A window can take Enter over.
    m_grid.setEnterHandler([](int, const QString &field) { return field == "qty"; });
    // The handler returns true for "qty", which tells the grid that Enter is dealt with, so the
    // current cell stays put.
    m_grid.setCurrentIndex(cell(1, "数量"));
    QTest::keyClick(&m_grid, Qt::Key_Return);
    EXPECT_EQ(m_grid.currentIndex(), cell(1, "数量"));
}

TEST_F(GridTest, ColumnLayoutSurvivesReopen)
{
    // The model's column number is not affected by the move below, so it can be used before and
    // after.
    const int name = m_grid.columnByCaption("名称");
    m_grid.setColumnWidth(name, 177);
    m_grid.setColumnHidden(m_grid.columnByCaption("单价"), true);
    m_grid.moveColumn(name, 0);
    // Opening again reloads the rows; width, hidden state and position must come through that.
    m_set.open();
    EXPECT_EQ(m_grid.columnWidth(name), 177);
    EXPECT_TRUE(m_grid.isColumnHidden(m_grid.columnByCaption("单价")));
    EXPECT_EQ(m_grid.columnPosition(name), 0);
    EXPECT_EQ(m_grid.dataModel()->rowCount(), 3);
}

TEST_F(GridTest, LeavingAnUntouchedNewRowKeepsTheClickedRowCurrent)
{
    m_set.setRecNo(1);
    m_set.insert(); // a new row above G1: G1, G2, G3 move down one
    ASSERT_EQ(m_grid.dataModel()->rowCount(), 4);
    EXPECT_EQ(m_grid.currentIndex().row(), 0);

    // With the blank row on top, row 2 is G2. Leaving the blank row drops it and G2 slides up to
    // row 1; a grid that held on to the number 2 would end on G3.
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, m_grid.visualRect(cell(2, "代码")).center());
    EXPECT_EQ(m_set.recordCount(), 3);
    EXPECT_EQ(m_grid.dataModel()->rowCount(), 3);
    EXPECT_EQ(m_set.value("code").toString(), "G2");
    EXPECT_EQ(m_grid.currentIndex().row(), m_set.currentRow());

    // A row the user typed into stays.
    m_set.append();
    // Setting a value is what separates this row from the dropped one: it is kept on leaving, with
    // status Inserted at row 3.
    m_set.setValue("code", "G4");
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, m_grid.visualRect(cell(0, "代码")).center());
    EXPECT_EQ(m_set.recordCount(), 4);
    EXPECT_EQ(m_set.updateStatus(3), SqlDataSet::UpdateStatus::Inserted);
    EXPECT_EQ(m_set.value("code").toString(), "G1");
}

TEST_F(GridTest, AnyFailureOfACellEditIsShownAndTheGridGoesOn)
{
    // A window's handler on the set fails with something other than the system's own error.
    const QMetaObject::Connection failing =
        QObject::connect(&m_set, &SqlDataSet::valueChanged, [](int, const QString &field) {
            // The exception is thrown from inside the set's own signal, in the middle of the write
            // that setData() started.
            if (field == QLatin1String("name"))
                throw std::runtime_error("handler failed");
        });
    EXPECT_FALSE(m_grid.dataModel()->setData(cell(1, "名称"), QStringLiteral("plum")));
    // The handler has to go before the second attempt, which would otherwise fail in the same way.
    QObject::disconnect(failing);
    EXPECT_EQ(m_boxes.texts(), QStringList{QStringLiteral("handler failed")});
    EXPECT_EQ(m_set.state(), SqlDataSet::State::Browse);
    // The value is back to "banana" although valueChanged had already been sent, so the failure
    // undoes the edit.
    EXPECT_EQ(m_set.valueAt(1, "name").toString(), "banana");
    EXPECT_TRUE(m_grid.isVisible());
    EXPECT_TRUE(m_grid.dataModel()->setData(cell(1, "名称"), QStringLiteral("plum")));
    EXPECT_EQ(m_set.valueAt(1, "name").toString(), "plum");
}
