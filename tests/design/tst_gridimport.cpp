/*
 * Sends goods rows from one grid through a text file into another and checks that the same values
 * arrive. SetUp seeds t_goods with two rows, and showGoods puts a dataset and a grid over it; a
 * where clause that matches nothing gives an open, empty target. The first test lets the import
 * take its file name from RecordingOutput, the second passes a typed file straight to
 * GridTextImport::read.
 */
#include "DesignTestSupport.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"
#include "tests/framework/RecordingOutput.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "design/report/GridFileExport.h"
#include "design/report/GridTextImport.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace DesignTest;

namespace {

class GridImport : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested again here before db() is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        createGoods(db());
        addGoods(db(), QStringLiteral("A1"), QStringLiteral("苹果"), 1, 1234.5, QStringLiteral("2026-03-04 10:00:00"));
        // The comma and blank belong to the name and must come back as part of one value.
        addGoods(db(), QStringLiteral("B2"), QStringLiteral("梨, 红"), 2, 2.25, QStringLiteral("2026-03-05 10:00:00"));
    }
    // A grid over t_goods: code, name, quantity and a price shown with thousands separators.
    void showGoods(SqlDataSet &set, DataGrid &grid, const QString &where)
    {
        set.setConnectionName(database().connectionName());
        // The where text lands between the table and the order by, so it is either empty or a
        // whole clause. Ordering by code puts A1 at row 0 and B2 at row 1.
        set.setSql(QStringLiteral("select code,name,qty,price from t_goods ") + where + QStringLiteral(" order by code"));
        set.open();
        grid.setDataSet(&set);
        grid.addColumn(QStringLiteral("code"), QStringLiteral("代码"));
        grid.addColumn(QStringLiteral("name"), QStringLiteral("名称"));
        grid.addColumn(QStringLiteral("qty"), QStringLiteral("数量"));
        grid.setColumnDisplayFormat(grid.addColumn(QStringLiteral("price"), QStringLiteral("单价")),
                                    QStringLiteral("#,##0.00"));
    }
    QTemporaryDir dir;
};

// What the text export writes, the import reads back: the heading is passed over and every line
// becomes a row with the values in their columns, numbers as numbers.
TEST_P(GridImport, TheTextExportReadsBackIntoAGrid)
{
    SqlDataSet source;
    DataGrid sourceGrid;
    showGoods(source, sourceGrid, QString());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("goods.txt"));
    GridFileExport::write(sourceGrid, file, GridFileExport::Format::Text);

    SqlDataSet target;
    DataGrid targetGrid;
    // No row satisfies 1=2, so the rows counted later can only have come from the import.
    showGoods(target, targetGrid, QStringLiteral("where 1=2"));
    RecordingOutput output(QDir(dir.path()).filePath(QStringLiteral("unused.pdf")));
    // ImpDbgridEH is given no file name; it gets the exported file through this answer.
    output.openAnswer = file;
    EXPECT_EQ(GridTextImport::ImpDbgridEH(&targetGrid), 2);
    ASSERT_EQ(target.recordCount(), 2);
    EXPECT_EQ(GridFileExport::rows(targetGrid), GridFileExport::rows(sourceGrid));
    // The price column formats 1234.5 with a thousands separator, yet the dataset must hold the
    // plain number again.
    EXPECT_DOUBLE_EQ(target.valueAt(0, QStringLiteral("price")).toDouble(), 1234.5);
    EXPECT_EQ(target.valueAt(1, QStringLiteral("qty")).toInt(), 2);
    // An imported row counts as a new record of the dataset, unlike one fetched by its select.
    EXPECT_EQ(target.updateStatus(0), SqlDataSet::UpdateStatus::Inserted);

    // Cancelled, nothing is read.
    output.openAnswer.clear();
    EXPECT_EQ(GridTextImport::ImpDbgridEH(&targetGrid), 0);
    EXPECT_EQ(target.recordCount(), 2);
}

// A value that is no number stops the import at its line; the lines before it stay.
TEST_P(GridImport, ALineThatDoesNotFitStopsTheImport)
{
    SqlDataSet target;
    DataGrid grid;
    showGoods(target, grid, QStringLiteral("where 1=2"));
    const QString file = QDir(dir.path()).filePath(QStringLiteral("typed.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Tabs separate the fields, in column order and with no heading. C3 becomes a row, the blank
    // line adds none, and D4 has "many" where qty belongs, so the import throws there. E5 would
    // fit but is not reached, which leaves one record.
    out.write(QStringLiteral("C3\t樱桃\t3\t10\r\n\r\nD4\t桃\tmany\t1\r\nE5\t杏\t5\t2\r\n").toUtf8());
    // Closing flushes the buffered bytes, so the import finds the complete file.
    out.close();
    EXPECT_THROW(GridTextImport::read(grid, file), AppError);
    ASSERT_EQ(target.recordCount(), 1);
    EXPECT_EQ(target.valueAt(0, QStringLiteral("name")).toString(), QStringLiteral("樱桃"));
}

ZU_INSTANTIATE_BACKENDS(GridImport);

} // namespace
