#include "ModalDriver.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A dialog as a window of the system shows one: a title and a line of text.
class ProbeDialog : public QDialog
{
    Q_OBJECT

public:
    ProbeDialog()
    {
        setObjectName(QStringLiteral("frmProbe"));
        setWindowTitle(QStringLiteral("供应商查询"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("往来代码："), this));
    }
};

// A dialog whose cancel does nothing: nothing closes it.
class StubbornDialog : public ProbeDialog
{
    Q_OBJECT

public:
    void reject() override {}
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

class ModalWatchTest : public ::testing::Test
{
protected:
    void SetUp() override { ModalWatch::setLimit(300); }
    void TearDown() override { ModalWatch::setLimit(ModalWatch::defaultLimitMs); }
};

// A dialog the test does not answer fails the test within the limit, named by its class, object
// name, title and text, and is closed: its modal loop ends and the test goes on.
TEST_F(ModalWatchTest, AnUnansweredDialogFailsAtOnceNamingItAndIsClosed)
{
    QElapsedTimer clock;
    clock.start();
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            ProbeDialog dialog;
            result = dialog.exec();
        },
        "ProbeDialog 'frmProbe' titled '供应商查询': 往来代码：");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_LT(clock.elapsed(), 3000);

    // A message box shown without the recorder, as a question the test did not expect.
    EXPECT_NONFATAL_FAILURE(QMessageBox::question(nullptr, QStringLiteral("系统提示"), QStringLiteral("真的要删除吗？")),
                            "QMessageBox '' titled '系统提示': 真的要删除吗？");
    EXPECT_LT(clock.elapsed(), 6000);
}

// A test waiting for one dialog that meets another fails naming the one it met, which is closed.
TEST_F(ModalWatchTest, AnExpectedDialogThatDoesNotAppearNamesTheOneOpenInstead)
{
    ModalWatch::setLimit(10000);
    bool answered = false;
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            whenModal<QInputDialog>([&answered](QInputDialog *d) {
                answered = true;
                d->reject();
            }, 200);
            ProbeDialog dialog;
            result = dialog.exec();
        },
        "the expected modal dialog QInputDialog did not appear: ProbeDialog 'frmProbe' titled '供应商查询'");
    EXPECT_FALSE(answered);
    EXPECT_EQ(result, QDialog::Rejected);
}

// A dialog being answered is left alone however long the answer takes; an answer that leaves
// its dialog open is caught like any unanswered dialog.
TEST_F(ModalWatchTest, ADialogIsLeftAloneWhileItsAnswerRuns)
{
    int result = -1;
    whenModal<ProbeDialog>([](ProbeDialog *d) {
        QTest::qWait(3 * ModalWatch::limit());
        d->accept();
    });
    ProbeDialog dialog;
    result = dialog.exec();
    EXPECT_EQ(result, QDialog::Accepted);

    EXPECT_NONFATAL_FAILURE(
        {
            whenModal<ProbeDialog>([](ProbeDialog *) {});
            ProbeDialog open;
            result = open.exec();
        },
        "ProbeDialog 'frmProbe'");
    EXPECT_EQ(result, QDialog::Rejected);
}

// Run by the next test in a program of its own: a dialog that refuses to close.
TEST_F(ModalWatchTest, DISABLED_ADialogThatRefusesToClose)
{
    StubbornDialog dialog;
    dialog.exec();
}

// A dialog that stays open when told to close ends the test program, with a message naming
// it, instead of leaving it to hang.
TEST_F(ModalWatchTest, ADialogThatRefusesToCloseEndsTheTestProgram)
{
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=ModalWatchTest.DISABLED_ADialogThatRefusesToClose")});
    ASSERT_TRUE(program.waitForFinished(60000)) << "the test program still runs";
    EXPECT_NE(program.exitCode(), 0);
    const QString output =
        QString::fromUtf8(program.readAllStandardOutput()) + QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(output.contains(QStringLiteral("StubbornDialog 'frmProbe' titled '供应商查询'")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("did not close when told to"))) << output.toStdString();
}

} // namespace

#include "tst_modaldriver.moc"
