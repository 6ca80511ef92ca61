/*
 * Exercises the stored column layout of a DataGrid from file to screen. myGridColumns applies the
 * layout kept under a window's name, while the TfrmColumn chooser lists that layout, edits it and
 * writes it back. The fixture points AppPaths at a temporary folder, so the grid, the chooser and
 * each ColumnLayoutStore made in a test meet in one file. Tests prepare that file through the
 * store, as raw bytes or by loading a chooser, then compare visual order, widths and hidden flags.
 * Chooser buttons are reached by object name: cxButton4 moves a row up, cxButton5 down, cxButton1
 * accepts, cxButton2 rejects and cxButton3 restores.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "codec/GbkCodec.h"
#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/ColumnLayoutStore.h"
#include "framework/grid/GridColumnLayout.h"
#include "framework/grid/uUtil.h"
#include "framework/grid/ufrmColumn.h"
#include "framework/ufrmBase.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look alike
// here. Check QFile::exists first where the difference matters.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper, not the calling test. The local QFile closes on return, so
// the bytes are flushed before a store reads them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// A window's grid with the columns 代码, 名称, 数量 and 单价(元), over a SQLite table; the program
// folder is a temporary one, so ColumnDef.xml starts missing.
class ColumnLayoutTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body. The program folder is set before a
    // layout is looked up, because defaultPath() is expected to lead into it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        m_database = std::make_unique<TestDatabase>(Backend::Sqlite);
        Sql::exec(m_database->db(), QStringLiteral("create table t_g(code varchar(10), name varchar(20), "
                                                   "qty integer, price integer, extra integer)"));
        m_set.setConnectionName(m_database->connectionName());
        // The field extra is selected but never passed to addColumn, and the table stays empty:
        // the tests look at columns, not at rows.
        m_set.setSql(QStringLiteral("select code,name,qty,price,extra from t_g"));
        m_set.open();
        m_grid.setDataSet(&m_set);
        m_grid.addColumn("code", "代码", 60);
        m_grid.addColumn("name", "名称", 120);
        m_grid.addColumn("qty", "数量", 50);
        m_grid.addColumn("price", "单价(元)", 70);
        m_grid.resize(500, 200);
        m_grid.show();
    }

    // The program folder is state outside the fixture object, so it is reset before the destructor
    // of m_dir removes the directory.
    void TearDown() override { AppPaths::setProgramDir(QString()); }

    QString path() const { return ColumnLayoutStore::defaultPath(); }

    // Walks visual positions from left to right and maps each back to its column. Hidden columns
    // are listed too, since the header's count() includes hidden sections.
    QStringList order() const
    {
        QStringList captions;
        for (int p = 0; p < m_grid.horizontalHeader()->count(); ++p)
            captions << m_grid.columnCaption(m_grid.columnAtPosition(p));
        return captions;
    }

    // Looking the column up by caption keeps the answer independent of where the column has been
    // moved.
    int widthOf(const QString &caption) const { return m_grid.columnWidth(m_grid.columnByCaption(caption)); }
    bool hidden(const QString &caption) const
    {
        return m_grid.isColumnHidden(m_grid.columnByCaption(caption));
    }

    // The assertion leaves only this helper. QAbstractButton::click() does nothing on a disabled
    // button, so callers check the effect and do not rely on the click alone.
    void click(TfrmColumn &chooser, const char *button)
    {
        auto *b = chooser.findChild<QPushButton *>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    static QStringList captionsOf(const ColumnLayout &layout)
    {
        QStringList captions;
        for (const ColumnLayoutEntry &e : layout)
            captions << e.caption;
        return captions;
    }

    MessageBoxRecorder m_boxes;
    // Members are destroyed from the bottom up: the grid goes before the data set it shows, the
    // data set before its database, and the folder after them.
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database;
    SqlDataSet m_set;
    DataGrid m_grid;
    TfrmBase m_window;
};

TEST_F(ColumnLayoutTest, FirstShowKeepsTheDesignAndTheChooserCreatesTheFile)
{
    const QStringList designed = order();
    m_window.myGridColumns(&m_grid, "frmTest");
    EXPECT_EQ(order(), designed);
    EXPECT_FALSE(QFile::exists(path()));

    // Hidden only after the first show, so the file made by the chooser has to reflect the grid as
    // it is now. The hidden column is still expected with its width of 50.
    m_grid.setColumnHidden(m_grid.columnByCaption("数量"), true);
    TfrmColumn chooser;
    chooser.myLoadGridColumns(&m_grid, "frmTest");
    ASSERT_TRUE(QFile::exists(path()));
    const ColumnLayout expected{{"代码", 60, true}, {"名称", 120, true}, {"数量", 50, false}, {"单价(元)", 70, true}};
    EXPECT_EQ(ColumnLayoutStore().layout("frmTest"), expected);
    EXPECT_EQ(chooser.rows(), expected);
    // Cell column 0 holds the row number counted from 1, so row index 2 shows 3.
    EXPECT_EQ(chooser.grid()->item(2, 0)->data(Qt::DisplayRole).toInt(), 3);
    EXPECT_TRUE(fileBytes(path()).startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
    // The file is GBK: the caption's bytes are its GBK form.
    EXPECT_TRUE(fileBytes(path()).contains(GbkCodec::encode("单价(元)")));
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();
}

TEST_F(ColumnLayoutTest, NewColumnsAreAppendedAndRemovedOnesSkipped)
{
    // 旧列 is no longer in the window; 单价(元) was added after the layout was stored.
    ColumnLayoutStore().replace("frmTest", {{"数量", 40, true}, {"旧列", 99, true}, {"代码", 61, false},
                                            {"名称", 90, true}});
    // From 代码, 名称, 数量, 单价(元) the order becomes 数量, 代码, 名称, 单价(元), then 数量, 名称, 代码, 单价(元), and at
    // last the expected one.
    m_window.myGridColumns(&m_grid, "frmTest");
    // 数量 to 0; 旧列 uses up 1; 代码 to 2 and 名称 to 3 move past the unstored 单价(元).
    EXPECT_EQ(order(), (QStringList{"数量", "代码", "单价(元)", "名称"}));
    EXPECT_EQ(widthOf("数量"), 40);
    EXPECT_EQ(widthOf("名称"), 90);
    EXPECT_TRUE(hidden("代码"));

    TfrmColumn chooser;
    chooser.myLoadGridColumns(&m_grid, "frmTest");
    // Loading the chooser appends the unstored column to the file and leaves 旧列 in it. Row 2 below
    // is still 代码, so the chooser lists 旧列 as well.
    EXPECT_EQ(captionsOf(ColumnLayoutStore().layout("frmTest").value()),
              (QStringList{"数量", "旧列", "代码", "名称", "单价(元)"}));
    // The hidden column keeps its stored width.
    EXPECT_EQ(chooser.rows().at(2), (ColumnLayoutEntry{"代码", 61, false}));
}

TEST_F(ColumnLayoutTest, MovingPastEitherEndDoesNothing)
{
    TfrmColumn chooser;
    chooser.myLoadGridColumns(&m_grid, "frmTest");
    const ColumnLayout before = chooser.rows();
    chooser.grid()->setCurrentCell(0, 1);
    click(chooser, "cxButton4");
    EXPECT_EQ(chooser.rows(), before);
    EXPECT_EQ(chooser.grid()->currentRow(), 0);
    chooser.grid()->setCurrentCell(3, 1);
    click(chooser, "cxButton5");
    EXPECT_EQ(chooser.rows(), before);

    // The last row, 单价(元), is still current from the step before, so it changes places with 数量 and
    // the selection follows it to row 2.
    click(chooser, "cxButton4");
    EXPECT_EQ(captionsOf(chooser.rows()), (QStringList{"代码", "名称", "单价(元)", "数量"}));
    EXPECT_EQ(chooser.grid()->currentRow(), 2);
    // The numbers stay where they are.
    EXPECT_EQ(chooser.grid()->item(2, 0)->data(Qt::DisplayRole).toInt(), 3);
}

TEST_F(ColumnLayoutTest, CancelAfterMovesChangesNeitherFileNorGrid)
{
    TfrmColumn chooser;
    chooser.myLoadGridColumns(&m_grid, "frmTest");
    // Taken after the load, because loading has already created the file. Only changes made by the
    // cancelled edits would show up.
    const QByteArray stored = fileBytes(path());
    const QStringList shown = order();
    chooser.grid()->setCurrentCell(1, 1);
    click(chooser, "cxButton4");
    // The move put 名称 in row 0, so this changes its width from 120 to 10. Cell column 2 is the
    // width, column 3 the visible check box.
    chooser.grid()->item(0, 2)->setData(Qt::EditRole, 10);
    click(chooser, "cxButton2");
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
    EXPECT_EQ(fileBytes(path()), stored);
    EXPECT_EQ(order(), shown);
    EXPECT_EQ(widthOf("名称"), 120);
}

TEST_F(ColumnLayoutTest, OkStoresTheRowsAndAppliesThem)
{
    TfrmColumn chooser;
    chooser.myLoadGridColumns(&m_grid, "frmTest");
    chooser.grid()->setCurrentCell(2, 1);
    click(chooser, "cxButton4"); // 数量 above 名称
    chooser.grid()->item(0, 2)->setData(Qt::EditRole, 33);
    chooser.grid()->item(3, 3)->setCheckState(Qt::Unchecked);
    click(chooser, "cxButton1");
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(order(), (QStringList{"代码", "数量", "名称", "单价(元)"}));
    EXPECT_EQ(widthOf("代码"), 33);
    EXPECT_TRUE(hidden("单价(元)"));

    // Another window of the same kind picks the layout up when it shows.
    DataGrid other;
    other.addColumn("code", "代码", 60);
    other.addColumn("price", "单价(元)", 70);
    other.addColumn("qty", "数量", 50);
    // This grid has no 名称 and starts as 代码, 单价(元), 数量. The stored entry without a match is passed
    // over, and 数量 still lands at its stored position 1.
    m_window.myGridColumns(&other, "frmTest");
    EXPECT_EQ(other.columnCaption(other.columnAtPosition(1)), "数量");
    EXPECT_TRUE(other.isColumnHidden(other.columnByCaption("单价(元)")));
}

TEST_F(ColumnLayoutTest, RestoreDiscardsTheChoosersChanges)
{
    TfrmColumn chooser;
    chooser.myLoadGridColumns(&m_grid, "frmTest");
    // Rows straight after loading equal the stored layout, so they serve as the reference for
    // cxButton3.
    const ColumnLayout stored = chooser.rows();
    chooser.grid()->setCurrentCell(1, 1);
    click(chooser, "cxButton5");
    chooser.grid()->item(0, 3)->setCheckState(Qt::Unchecked);
    click(chooser, "cxButton3");
    EXPECT_EQ(chooser.rows(), stored);
}

// Each parameter pairs the number of stored columns with the expected width of the chooser's
// caption column.
class CaptionWidthTest : public ColumnLayoutTest, public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(CaptionWidthTest, NameColumnMakesRoomForTheScrollBar)
{
    const auto [columns, width] = GetParam();
    ColumnLayout layout;
    for (int i = 0; i < columns; ++i)
        layout.append({QStringLiteral("列%1").arg(i), 50, true});
    ColumnLayoutStore().replace("frmWide", layout);
    TfrmColumn chooser;
    chooser.myLoadGridColumns(&m_grid, "frmWide");
    // The grid's own four captioned columns come on top of the stored ones.
    const int rows = columns + 4;
    EXPECT_EQ(chooser.grid()->rowCount(), rows);
    EXPECT_EQ(chooser.grid()->columnWidth(1), width);
}

// 13 stored columns make 17 rows and leave the width at 100; 14 make 18 rows and narrow it to 80.
// The two pairs sit on either side of the switch.
INSTANTIATE_TEST_SUITE_P(Rule, CaptionWidthTest, ::testing::Values(std::pair{13, 100}, std::pair{14, 80}));

TEST_F(ColumnLayoutTest, CaptionsThatAreNoXmlNamesAndTheOlderFormBothRead)
{
    // A file of the older form, columns as elements named by their captions, beside a layout
    // written now whose captions could never be element names.
    writeFile(path(), GbkCodec::encode(QStringLiteral(
                          "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<Root><frmOld>"
                          "<名称 Width=\"77\" Visible=\"True\"/><代码 Width=\"55\" Visible=\"False\"/>"
                          "</frmOld></Root>")));
    const ColumnLayout odd{{"单价 (元)", 40, true}, {"1号<仓>", 41, false}, {"a&b\"c", 42, true}};
    // Written before frmOld is read, so replacing one window's layout must also leave the other
    // windows' entries in the file intact.
    ColumnLayoutStore().replace("frmNew", odd);
    EXPECT_EQ(ColumnLayoutStore().layout("frmNew"), odd);
    EXPECT_EQ(ColumnLayoutStore().layout("frmOld"),
              (ColumnLayout{{"名称", 77, true}, {"代码", 55, false}}));

    m_window.myGridColumns(&m_grid, "frmOld");
    EXPECT_EQ(order().mid(0, 2), (QStringList{"名称", "代码"}));
    EXPECT_TRUE(hidden("代码"));
}

TEST_F(ColumnLayoutTest, BrokenFileShowsItsErrorAndKeepsTheGrid)
{
    // The element a is never closed, so the XML does not parse and no part of a layout may reach
    // the grid.
    writeFile(path(), "<?xml version=\"1.0\"?><Root><frmTest><a Width=\"1\"></Root>");
    const QStringList shown = order();
    m_window.myGridColumns(&m_grid, "frmTest");
    EXPECT_EQ(order(), shown);
    EXPECT_EQ(widthOf("代码"), 60);
    // Must be an ASSERT, since first() on an empty list below is undefined.
    ASSERT_EQ(m_boxes.count(MessageBoxPresenter::Kind::Error), 1);
    EXPECT_TRUE(m_boxes.texts().first().contains("ColumnDef.xml"));
}

TEST_F(ColumnLayoutTest, UGridColumnsShowsTheChooserModally)
{
    QString title;
    // UGridColumns blocks until the chooser closes, so the closing click is queued beforehand and
    // runs inside the dialog's own event loop. If another widget is modal, title stays empty and
    // the check below fails.
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<TfrmColumn *>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        title = chooser->windowTitle();
        chooser->findChild<QPushButton *>("cxButton2")->click();
    });
    UGridColumns(&m_grid, "frmTest");
    EXPECT_EQ(title, "表格列自定义");
    // The chooser was rejected, yet the four columns are stored: loading writes them, not the OK
    // button.
    EXPECT_EQ(ColumnLayoutStore().layout("frmTest")->size(), 4);
}
