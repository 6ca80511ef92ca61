/*
 * Drives the report designer through mouse, key and widget events and checks the template it hands
 * back. The fixture fills a SQLite table, binds an opened dataset to an engine, gives that engine
 * a one-band template and builds the designer on it. Tests then act on the canvas or on child
 * widgets found by object name, so those names are part of what the tests rely on. Preview tests
 * also read the PDF that the recorded output leaves behind.
 */
#include "MessageBoxRecorder.h"
#include "OutputTools.h"
#include "RecordingOutput.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/report/ReportDesigner.h"
#include "framework/report/ReportVariables.h"

#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The designer over a template with one master band holding one text at (10, 2) sized 30 x 6,
// with a bound master dataset; shown offscreen.
class DesignerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<TestDatabase>(Backend::Sqlite);
        Sql::exec(m_database->db(), "create table t_o(order_no varchar(10), fee numeric(18,4))");
        Sql::exec(m_database->db(), "insert into t_o values('SO77',12.5)");
        m_set.setConnectionName(m_database->connectionName());
        m_set.setSql("select order_no,fee from t_o");
        m_set.open();
        ReportVariables::set("当前用户", "王五");
        ReportTemplate t;
        ReportBand band;
        band.type = ReportBandType::MasterData;
        band.height = 20;
        band.dataSet = "RMDBMaster";
        ReportObject o;
        o.text = "单号";
        o.rect = QRectF(10, 2, 30, 6);
        band.objects.append(o);
        t.bands.append(band);
        m_engine.setTemplate(t);
        // The name bound here is the one fields carry: the band's dataSet and the field list both
        // say RMDBMaster.
        m_engine.bind(ReportEngine::masterName, &m_set);
        m_designer = std::make_unique<ReportDesigner>(m_engine);
        m_designer->show();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // m_view without checking it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_designer.get()));
        m_view = m_designer->findChild<QGraphicsView *>("designerCanvas");
        ASSERT_NE(m_view, nullptr);
    }

    // Reads the template afresh on each call, and needs the first band to hold an object still.
    QRectF objectRect() const { return m_designer->reportTemplate().bands.at(0).objects.at(0).rect; }

    // A point of the canvas in millimetres of the band's objects, as the view's widget sees it.
    QPoint at(double xMm, double yMm) const
    {
        // The scene is measured in millimetres. The offset covers the left margin and one band
        // caption, so the result is right for the first band only; at(20, 5) is scene point
        // (marginLeft + 20, captionHeight + 5).
        const ReportTemplate t = m_designer->reportTemplate();
        return m_view->mapFromScene(QPointF(t.marginLeft + xMm, ReportDesigner::captionHeight + yMm));
    }

    void drag(QPoint from, QPoint to)
    {
        // The events go to the viewport, the widget on which a graphics view takes its mouse
        // input. The halfway move makes the drag arrive in more than one step.
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(m_view->viewport(), (from + to) / 2);
        QTest::mouseMove(m_view->viewport(), to);
        QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the designer goes first, and the engine goes before
    // the dataset whose address it was given.
    MessageBoxRecorder m_boxes;
    std::unique_ptr<TestDatabase> m_database;
    SqlDataSet m_set;
    ReportEngine m_engine;
    std::unique_ptr<ReportDesigner> m_designer;
    // Owned by the designer; valid only while m_designer lives.
    QGraphicsView *m_view = nullptr;
};

TEST_F(DesignerTest, MouseMovesAndSizesObjectsOnWholeMillimetres)
{
    // 7.2 mm right and 3.2 mm down snap to 7 and 3.
    drag(at(20, 5), at(27.2, 8.2));
    // The press at (20, 5) falls inside the object, which spans 10 to 40 across and 2 to 8 down,
    // so it selects and grabs it. Left becomes 10 + 7 = 17 and top 2 + 3 = 5, with the size kept.
    EXPECT_EQ(m_designer->selectedObject(), 0);
    EXPECT_EQ(objectRect(), QRectF(17, 5, 30, 6));
    EXPECT_TRUE(m_designer->isModified());

    // Dragging the bottom right corner sizes it.
    const QRectF r = objectRect();
    // The corner is at (47, 11). Grabbing 0.3 mm inside it and moving by 10 and 2 gives 30 + 10 =
    // 40 wide and 6 + 2 = 8 high.
    drag(at(r.right() - 0.3, r.bottom() - 0.3), at(r.right() + 9.7, r.bottom() + 1.7));
    EXPECT_EQ(objectRect(), QRectF(17, 5, 40, 8));

    // One undo per drag, however many moves it had. Back at the starting state the designer no
    // longer counts as modified.
    m_designer->undo();
    m_designer->undo();
    EXPECT_EQ(objectRect(), QRectF(10, 2, 30, 6));
    EXPECT_FALSE(m_designer->isModified());
}

TEST_F(DesignerTest, ArrowKeysMoveShiftArrowsSizeDeleteRemoves)
{
    m_designer->select(0, 0);
    QTest::keyClick(m_designer.get(), Qt::Key_Right);
    QTest::keyClick(m_designer.get(), Qt::Key_Down);
    QTest::keyClick(m_designer.get(), Qt::Key_Left, Qt::ShiftModifier);
    // Right and Down move by 1 mm each, from (10, 2) to (11, 3); Shift+Left takes 1 mm off the
    // width.
    EXPECT_EQ(objectRect(), QRectF(11, 3, 29, 6));
    // Each key press is its own undo step: only the width comes back, the two moves stay.
    QTest::keyClick(m_designer.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(objectRect(), QRectF(11, 3, 30, 6));
    QTest::keyClick(m_designer.get(), Qt::Key_Delete);
    EXPECT_TRUE(m_designer->reportTemplate().bands.at(0).objects.isEmpty());
}

TEST_F(DesignerTest, FieldListOffersTheBoundFieldsAndVariables)
{
    auto *fields = m_designer->findChild<QListWidget *>("lbFields");
    QStringList items;
    for (int i = 0; i < fields->count(); ++i)
        items << fields->item(i)->text();
    for (const char *expected : {"[RMDBMaster.order_no]", "[RMDBMaster.fee]", "[当前用户]", "[PAGE#]"})
        EXPECT_TRUE(items.contains(expected)) << expected;

    // The double click below adds to the selected object, so one must be selected first.
    m_designer->select(0, 0);
    // value(0) yields null when nothing matches, which the assertion then reports.
    QListWidgetItem *item = fields->findItems("[RMDBMaster.order_no]", Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // Emitting the signal stands in for the double click. The field is appended to the text
    // already there, and the editor must follow.
    emit fields->itemDoubleClicked(item);
    EXPECT_EQ(m_designer->reportTemplate().bands.at(0).objects.at(0).text, "单号[RMDBMaster.order_no]");
    EXPECT_EQ(m_designer->findChild<QLineEdit *>("edText")->text(), "单号[RMDBMaster.order_no]");
}

TEST_F(DesignerTest, PageSetUpAndBandsAreEdited)
{
    m_designer->findChild<QDoubleSpinBox *>("edPageWidth")->setValue(100);
    m_designer->findChild<QDoubleSpinBox *>("edPageHeight")->setValue(150);
    m_designer->addBand(ReportBandType::PageHeader);
    ReportTemplate t = m_designer->reportTemplate();
    EXPECT_EQ(t.pageWidth, 100);
    EXPECT_EQ(t.pageHeight, 150);
    ASSERT_EQ(t.bands.size(), 2);
    // Bands keep their printing order; the new one is selected.
    EXPECT_EQ(t.bands.at(0).type, ReportBandType::PageHeader);
    EXPECT_EQ(m_designer->selectedBand(), 0);
    // Acts on the selected band, here the new page header at index 0.
    m_designer->findChild<QDoubleSpinBox *>("edBandHeight")->setValue(25);
    EXPECT_EQ(m_designer->reportTemplate().bands.at(0).height, 25);
    // With the header band selected, Delete removes the band itself.
    m_designer->findChild<QPushButton *>("btDelete")->click();
    t = m_designer->reportTemplate();
    ASSERT_EQ(t.bands.size(), 1);
    EXPECT_EQ(t.bands.at(0).type, ReportBandType::MasterData);
}

TEST_F(DesignerTest, PreviewShowsTheTemplateBeingEditedWithTheBoundData)
{
    m_designer->select(0, 0);
    auto *text = m_designer->findChild<QLineEdit *>("edText");
    text->setText("单号:[order_no] 运费:[fee]");
    // setText does not emit editingFinished, so it is sent by hand for the designer to take the
    // text over.
    emit text->editingFinished();
    m_designer->findChild<QDoubleSpinBox *>("edWidth")->setValue(100);
    QTemporaryDir dir;
    // Must exist before the click: it notes the preview call and receives the pages as a PDF.
    RecordingOutput output(dir.filePath("preview.pdf"));
    m_designer->findChild<QPushButton *>("btPreview")->click();
    EXPECT_EQ(output.calls, QStringList{"preview:打印预览"});
    const QString pdf = pdfText(dir.filePath("preview.pdf"));
    EXPECT_TRUE(pdf.contains("单号:SO77 运费:12.5")) << pdf.toStdString();
    // Previewing changes nothing.
    EXPECT_EQ(m_designer->reportTemplate().bands.at(0).objects.at(0).text, "单号:[order_no] 运费:[fee]");
}

TEST_F(DesignerTest, ImagesAreLoadedFromAChosenFileAndPrinted)
{
    QTemporaryDir dir;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath("logo.jpg")));
    RecordingOutput output(dir.filePath("image.pdf"));
    m_designer->findChild<QPushButton *>("btImage")->click();
    // Cancelling the open dialog changes nothing.
    m_designer->findChild<QPushButton *>("btLoadImage")->click();
    EXPECT_TRUE(m_designer->reportTemplate().bands.at(0).objects.last().image.isEmpty());
    // The answer the open dialog gives from now on; while it was unset, the dialog counted as
    // cancelled.
    output.openAnswer = dir.filePath("logo.jpg");
    m_designer->findChild<QPushButton *>("btLoadImage")->click();
    // The file was a JPEG, but the template keeps the picture as PNG bytes at its original pixel
    // size.
    const QByteArray png = m_designer->reportTemplate().bands.at(0).objects.last().image;
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(40, 20));

    m_designer->findChild<QPushButton *>("btPreview")->click();
    QProcess images;
    // pdfimages is an external program and must be installed where the test runs.
    images.start("pdfimages", {"-list", dir.filePath("image.pdf")});
    ASSERT_TRUE(images.waitForFinished(60000));
    // A header line, a rule, one line per image.
    const QStringList lines =
        QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.at(2).contains(QRegularExpression("\\s40\\s+20\\s"))) << lines.at(2).toStdString();
}
