/*
 * Checks what a grid turns into when it leaves the screen, as an Excel workbook or as previewed
 * and printed pages. The fixture fills a table with three goods and shapes the grid with a moved
 * column, a hidden one, a number format and a footer sum. Each test creates a RecordingOutput
 * before calling the window's export, preview or print method; it answers the save dialog, logs
 * the calls and leaves the pages in a PDF. soffice and pdftotext then turn the results into text,
 * so both programs must be installed.
 */
#include "MessageBoxRecorder.h"
#include "OutputTools.h"
#include "RecordingOutput.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/ufrmBase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// A grid of three goods with a hidden column and a moved one, footer sum on 数量.
class GridOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_database = std::make_unique<TestDatabase>(Backend::Sqlite);
        Sql::exec(m_database->db(), QStringLiteral("create table t_g(code varchar(10), name varchar(20), "
                                                   "qty numeric(18,4), secret varchar(10))"));
        // The comma in the second name forces quoting in the CSV, and 1234.25 is large enough to
        // show the thousands separator.
        const QList<std::tuple<QString, QString, double>> rows{
            {"G1", "苹果", 1.5}, {"G2", "pear, red", 2}, {"G3", "樱桃", 1234.25}};
        for (const auto &[code, name, qty] : rows) {
            Sql::exec(m_database->db(), QStringLiteral("insert into t_g values(:c,:n,:q,'hidden')"),
                      {{"c", code}, {"n", name}, {"q", qty}});
        }
        m_set.setConnectionName(m_database->connectionName());
        m_set.setSql(QStringLiteral("select code,name,qty,secret from t_g order by code"));
        m_set.open();
        m_grid.setDataSet(&m_set);
        m_grid.addColumn("code", "代码", 60);
        m_grid.addColumn("name", "名称", 120);
        m_grid.setColumnDisplayFormat(m_grid.addColumn("qty", "数量", 80), "#,##0.00");
        // Every row holds the text 'hidden' in this column, so finding that word in an output
        // means the hidden column got through.
        m_grid.setColumnHidden(m_grid.addColumn("secret", "暗列", 50), true);
        // Moving 数量 to the front makes the visual order 数量, 代码, 名称, which differs from the order
        // of creation. The outputs must follow the visual one.
        m_grid.moveColumn(m_grid.columnByCaption("数量"), 0);
        // The sum is 1.5 + 2 + 1234.25 = 1237.75, shown as 1,237.75. No single row has this value,
        // so it identifies the footer.
        m_grid.setFooterSum("qty");
    }

    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    MessageBoxRecorder m_boxes;
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database;
    SqlDataSet m_set;
    DataGrid m_grid;
    TfrmBase m_window;
};

TEST_F(GridOutputTest, ExportedWorkbookHoldsTheVisibleColumnsAndRows)
{
    RecordingOutput output(file("unused.pdf"));
    output.saveAnswer = file("goods"); // the extension is added
    m_window.myExportGrid4ToExcel(&m_grid, true, true, true, "xls");
    EXPECT_EQ(output.calls, QStringList{"save:导出记录到Excel文件|Excel 文件(*.xlsx)"});
    ASSERT_TRUE(QFile::exists(file("goods.xlsx")));

    // LibreOffice reads the workbook back as CSV.
    QProcess office;
    office.setWorkingDirectory(m_dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.path()); // its own profile, not the user's
    office.setProcessEnvironment(env);
    office.start("soffice",
                 {"--headless", "--norestore", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                  "--outdir", m_dir.path(), file("goods.xlsx")});
    ASSERT_TRUE(office.waitForFinished(180000));
    QFile csv(file("goods.csv"));
    // A failed conversion shows up here as a missing CSV, with the program's error output as the
    // message.
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << office.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    // Cells carry the displayed text, not the raw number: 1.5 reads 1.50, and 1234.25 reads
    // 1,234.25, which its comma puts in quotes.
    const QStringList expected{"数量,代码,名称", "1.50,G1,苹果", "2.00,G2,\"pear, red\"", "\"1,234.25\",G3,樱桃"};
    QStringList trimmed;
    for (const QString &line : lines)
        trimmed << line.trimmed();
    EXPECT_EQ(trimmed, expected);
}

TEST_F(GridOutputTest, CancellingTheSaveDialogWritesNothing)
{
    // saveAnswer is left unset, which stands for a cancelled dialog: the one call is logged, but
    // no file may appear.
    RecordingOutput output(file("unused.pdf"));
    m_window.myExportGrid4ToExcel(&m_grid);
    EXPECT_EQ(output.calls.size(), 1);
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(GridOutputTest, PreviewShowsTheGridWithoutFooterAndPrintWithIt)
{
    RecordingOutput preview(file("preview.pdf"));
    m_window.myGridPreview(&m_grid);
    EXPECT_EQ(preview.calls, QStringList{"preview:打印预览"});
    const QString previewText = pdfText(file("preview.pdf"));
    // pdftotext pads columns with spaces to keep the layout, hence \s+ between the cells.
    EXPECT_TRUE(previewText.contains(QRegularExpression("数量\\s+代码\\s+名称"))) << previewText.toStdString();
    EXPECT_TRUE(previewText.contains(QRegularExpression("1,234.25\\s+G3\\s+樱桃")))
        << previewText.toStdString();
    EXPECT_FALSE(previewText.contains("hidden"));
    EXPECT_FALSE(previewText.contains("1,237.75"));

    // The preview recorder is still in scope, but the newest one receives the output, so
    // print.calls holds the print call alone.
    RecordingOutput print(file("print.pdf"));
    m_window.myGridPrint(&m_grid);
    EXPECT_EQ(print.calls, QStringList{"print:dialog"});
    EXPECT_TRUE(pdfText(file("print.pdf")).contains("1,237.75"));
}

// Codes of letters and digits printed in the client's font read back from the PDF as printed.
TEST_F(GridOutputTest, CodesOfLettersAndDigitsReadBackFromThePdfAsPrinted)
{
    // Stays in scope for the whole test, so the pages are produced while the client's font is in
    // force.
    const ClientFontScope clientFont;
    m_set.append();
    m_set.setValue("code", QStringLiteral("TH00000001"));
    m_set.setValue("name", QStringLiteral("SF1234567890 退货"));
    m_set.setValue("qty", 3);
    m_set.post();
    RecordingOutput preview(file("codes.pdf"));
    m_window.myGridPreview(&m_grid);
    const QString text = pdfText(file("codes.pdf"));
    EXPECT_TRUE(text.contains(QRegularExpression("3.00\\s+TH00000001\\s+SF1234567890 退货"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("1.50\\s+G1\\s+苹果"))) << text.toStdString();
}

TEST_F(GridOutputTest, LongGridsGoOnOverPagesWithTheHeaderOnEach)
{
    // Appends X000 to X199 after the three goods, enough rows to need more than one page. Names
    // are left unset.
    for (int i = 0; i < 200; ++i) {
        m_set.append();
        m_set.setValue("code", QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')));
        m_set.setValue("qty", i);
        m_set.post();
    }
    RecordingOutput preview(file("long.pdf"));
    m_window.myGridPreview(&m_grid);
    const QString text = pdfText(file("long.pdf"));
    // pdftotext ends pages with a form feed. Two pages give two feeds, or one feed and a remainder
    // if the last is missing; both count as 2.
    const int pages = text.count('\f') + (text.endsWith('\f') ? 0 : 1);
    EXPECT_GT(pages, 1);
    EXPECT_EQ(text.count(QRegularExpression("数量\\s+代码\\s+名称")), pages);
    // The first, a middle and the last row, so that rows lost at a page break or at the end are
    // likely to be noticed.
    for (int i : {0, 100, 199})
        EXPECT_TRUE(text.contains(QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')))) << i;
}
