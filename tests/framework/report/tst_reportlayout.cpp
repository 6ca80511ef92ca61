/*
 * Checks the engine's page layout without the designer, and bar codes by decoding them from a
 * printed PDF. The layout fixture chains three datasets, goods to SKUs to stock lines, and binds
 * them to the engine under its master, detail and sub-detail names. A test adds bands to
 * m_template, and layout() hands that template to the engine and returns the placed objects page
 * by page. The bar code tests need no database, only an engine with a single title band.
 */
#include "MessageBoxRecorder.h"
#include "OutputTools.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/report/ReportEngine.h"
#include "framework/report/ReportVariables.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// The box starts at the band's top left corner, so an object's place on the page shows where its
// band was put.
ReportObject text(const QString &content, const QString &format = {}, double width = 90)
{
    ReportObject o;
    o.text = content;
    o.format = format;
    o.rect = QRectF(0, 0, width, 5);
    return o;
}

QStringList texts(const ReportPage &page)
{
    // Keeps the order of placement, so comparing the list also checks the sequence of the bands.
    QStringList list;
    for (const ReportPlacedObject &placed : page)
        list << placed.text;
    return list;
}

} // namespace

// Waybill-sized pages (100 x 150 mm) over goods (master), their SKUs (detail) and the SKUs'
// stock lines (sub-detail), on SQLite.
class ReportLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<TestDatabase>(Backend::Sqlite);
        const QSqlDatabase db = m_database->db();
        Sql::exec(db, "create table t_goods(code varchar(10), made varchar(19), price numeric(18,4))");
        Sql::exec(db, "create table t_sku(code varchar(10), sku varchar(10))");
        Sql::exec(db, "create table t_stock(sku varchar(10), shop varchar(10), qty integer)");
        Sql::exec(
            db,
            "insert into t_goods values('G1','2026-03-05 10:00:00',1234.5),('G2','2026-11-30 08:00:00',2)");
        Sql::exec(db, "insert into t_sku values('G1','G1-A'),('G1','G1-B'),('G2','G2-A')");
        Sql::exec(
            db, "insert into t_stock values('G1-A','S1',1),('G1-A','S2',2),('G1-B','S1',4),('G2-A','S1',8)");
        // Despite its name, this open only sets the connection and the SQL. Of the three sets only
        // m_goods is opened, below, after both links are in place.
        open(m_goods, "select code,made,price from t_goods order by code");
        open(m_skus, "select sku from t_sku where code=:code order by sku");
        // The SKU query's :code follows the current goods row, and the stock query's :sku follows
        // the current SKU. Moving the master thus changes both levels beneath it.
        m_skus.setMasterLink(&m_goods, "code", "code");
        open(m_stock, "select shop,qty from t_stock where sku=:sku order by shop");
        m_stock.setMasterLink(&m_skus, "sku", "sku");
        m_goods.open();
        m_engine.bind(ReportEngine::masterName, &m_goods);
        m_engine.bind(ReportEngine::detailName, &m_skus);
        m_engine.bind(ReportEngine::subDetailName, &m_stock);
        m_template.pageWidth = 100;
        m_template.pageHeight = 150;
    }

    void open(SqlDataSet &set, const QString &sql)
    {
        set.setConnectionName(m_database->connectionName());
        set.setSql(sql);
    }

    void band(ReportBandType type, double height, QList<ReportObject> objects)
    {
        ReportBand b;
        b.type = type;
        b.height = height;
        // The dataset name follows from the band type, so the fields of a band resolve without
        // each test naming a set.
        b.dataSet = ReportTemplate::defaultDataSet(type);
        b.objects = std::move(objects);
        m_template.bands.append(b);
    }

    QList<ReportPage> layout()
    {
        // Set anew on each call, so bands must be added before layout() is called.
        m_engine.setTemplate(m_template);
        return m_engine.layout();
    }

    MessageBoxRecorder m_boxes;
    std::unique_ptr<TestDatabase> m_database;
    SqlDataSet m_goods;
    SqlDataSet m_skus;
    SqlDataSet m_stock;
    ReportEngine m_engine;
    ReportTemplate m_template;
};

TEST_F(ReportLayoutTest, SubDetailsFollowTheirDetailWithGroupSums)
{
    // The date format applies to the date alone: the time is cut off, while the price in the same
    // text stays 1234.5.
    band(ReportBandType::MasterData, 6, {text("[code] [made] [price]", "yyyy-mm-dd")});
    band(ReportBandType::DetailData, 6, {text("  [sku]")});
    band(ReportBandType::SubDetailData, 6, {text("    [shop] [qty]")});
    // A footer sums over its own group: 1 + 2 = 3 for G1-A and 4 for G1-B.
    band(ReportBandType::SubDetailFooter, 6, {text("    sku [SUM(RMDBSubDetail.qty)]")});
    // Here the same sum spans all SKUs of one goods row: 3 + 4 = 7 with 2 SKUs for G1, then 8 with
    // 1 SKU for G2.
    band(ReportBandType::DetailFooter, 6, {text("  goods [SUM(RMDBSubDetail.qty)] [COUNT(RMDBDetail)]")});
    // The summary covers the whole report: 7 + 8 = 15 pieces, and 1234.5 + 2 = 1236.5 in prices,
    // both printed in the given format.
    band(ReportBandType::Summary, 6,
         {text("all [SUM(RMDBSubDetail.qty)] [SUM(RMDBMaster.price)]", "#,##0.00")});
    const QList<ReportPage> pages = layout();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(texts(pages.at(0)),
              (QStringList{"G1 2026-03-05 1234.5", "  G1-A", "    S1 1", "    S2 2", "    sku 3", "  G1-B",
                           "    S1 4", "    sku 4", "  goods 7 2", "G2 2026-11-30 2", "  G2-A", "    S1 8",
                           "    sku 8", "  goods 8 1", "all 15.00 1,236.50"}));
}

TEST_F(ReportLayoutTest, WaybillPagesBreakWithHeadersFootersAndPageNumbers)
{
    ReportVariables::set("承运商", "顺丰");
    band(ReportBandType::ReportTitle, 10, {text("title")});
    band(ReportBandType::PageHeader, 10, {text("[承运商]")});
    band(ReportBandType::MasterData, 120, {text("[code]")});
    band(ReportBandType::PageFooter, 8, {text("[PAGE#]/[TOTALPAGES]")});
    const QList<ReportPage> pages = layout();
    // 10 + 10 + 120 fit the first page's 130 mm above the footer; the second goods go on.
    ASSERT_EQ(pages.size(), 2);
    // The title appears on the first page only, the page header on both. Only the leading texts
    // are compared, which leaves the footer out.
    EXPECT_EQ(texts(pages.at(0)).mid(0, 3), (QStringList{"title", "顺丰", "G1"}));
    EXPECT_EQ(texts(pages.at(1)).mid(0, 2), (QStringList{"顺丰", "G2"}));
    // The footer stands at the foot of each page (150 - 10 margin - 8).
    EXPECT_DOUBLE_EQ(pages.at(1).last().origin.y(), 132);
    // Laying out walks through the goods and must put the cursor back on the first row.
    EXPECT_EQ(m_goods.recNo(), 1);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("waybill.pdf"));
    m_engine.print(&printer);
    const QString pdf = pdfText(dir.filePath("waybill.pdf"));
    EXPECT_TRUE(pdf.contains("1/2") && pdf.contains("2/2")) << pdf.toStdString();
    // The extracted text holds one form feed per page, so two of them mean two pages.
    EXPECT_EQ(pdf.count('\f'), 2);
}

// Each symbology drawn into a PDF decodes back to its data.
class BarCodeTest : public ::testing::TestWithParam<std::tuple<ReportBarCodeType, QString, QString>>
{
};

TEST_P(BarCodeTest, DecodesBack)
{
    // The tuple holds the symbology, the data to encode and the text a reader should return, which
    // differ where a check digit is added.
    const auto &[type, data, decoded] = GetParam();
    ReportTemplate t;
    t.pageWidth = 100;
    t.pageHeight = 60;
    ReportBand b;
    b.type = ReportBandType::ReportTitle;
    b.height = 40;
    ReportObject code;
    code.kind = ReportObjectKind::BarCode;
    code.barCode = type;
    code.text = data;
    // A QR code is square and gets a narrower box than the linear codes, which need the width for
    // their bars.
    code.rect = QRectF(10, 5, type == ReportBarCodeType::QrCode ? 30 : 60, 25);
    b.objects.append(code);
    t.bands.append(b);
    // No dataset is bound: a title band with fixed text prints without one.
    ReportEngine engine;
    engine.setTemplate(t);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("code.pdf"));
    engine.print(&printer);
    // Comparing the whole list also fails if the page holds a second code.
    EXPECT_EQ(pdfBarCodes(dir.filePath("code.pdf"), dir.path()), QStringList{decoded});
}

// For EAN-13 the digits of 690123456789 are weighted 1 and 3 in turn: 26 + 3 * 34 = 128, and 2
// more reach the next multiple of ten, so 2 is appended. The QR case also covers text outside
// ASCII.
INSTANTIATE_TEST_SUITE_P(
    Symbologies, BarCodeTest,
    ::testing::Values(
        std::tuple{ReportBarCodeType::Code128, QString("SF1234567890"), QString("SF1234567890")},
        // The check digit is computed.
        std::tuple{ReportBarCodeType::Ean13, QString("690123456789"), QString("6901234567892")},
        std::tuple{ReportBarCodeType::Code39, QString("YT-2026"), QString("YT-2026")},
        std::tuple{ReportBarCodeType::QrCode, QString("运单 SF1234"), QString("运单 SF1234")}));
