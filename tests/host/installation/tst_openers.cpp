/*
 * Opens the client's windows by class name and checks that they appear without a message box. The
 * fixture points the program directory at a temporary folder, starts the client on the test
 * database and opens a session as the administrator; TearDown undoes this in reverse. The tests go
 * in through CommandOpener with a command number, through the class registry, or through a button
 * in a window that is already open.
 */
#include "InstalledClient.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "host/CommandOpener.h"
#include "host/UserGrants.h"
#include "WindowActions.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace InstalledClient;

namespace {

const StaffUser administrator{QStringLiteral("admin"), QStringLiteral("系统管理员")};

// The visible top-level window the registry made for that class.
QWidget *windowOfClass(const QString &className)
{
    // Hidden windows are skipped, so one that was closed but not yet deleted is not mistaken for a
    // newly opened one.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()
            && window->property(ClassRegistry::classNameProperty).toString().compare(className, Qt::CaseInsensitive) == 0)
            return window;
    }
    return nullptr;
}

} // namespace

// Windows that the host or another window opens by class name, in the installation's packages.
class OpenersTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or skip in the base SetUp ends just that function, so it has to be
        // checked here before db() is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(programDir.isValid());
        previousProgramDir = AppPaths::programDir();
        AppPaths::setProgramDir(programDir.path() + QLatin1Char('/'));
        start(db());
        Session::open(database().config(), administrator.code, administrator.name);
    }
    void TearDown() override
    {
        closeEveryWindow();
        Session::close();
        // Still empty when SetUp returned early, as TearDown runs in that case too; there is then
        // nothing to restore.
        if (!previousProgramDir.isEmpty())
            AppPaths::setProgramDir(previousProgramDir);
        DatabaseTest::TearDown();
    }

    QTemporaryDir programDir;
    QString previousProgramDir;
    MessageBoxRecorder boxes;
};

TEST_P(OpenersTest, EveryCommandOfANewInstallationOpensItsWindow)
{
    const UserGrants grants(Session::database(), administrator);
    const CommandOpener opener(Session::database(), grants);
    QSqlQuery commands = Sql::exec(
        db(), QStringLiteral("select command_id, from_class from zu_command where state = 0 order by command_id"));
    int opened = 0;
    while (commands.next()) {
        const QString className = commands.value(1).toString();
        SCOPED_TRACE(className.toStdString());
        // Boxes left from the previous command would otherwise be blamed on this class.
        boxes.clear();
        EXPECT_TRUE(opener.open(commands.value(0).toInt()));
        EXPECT_NE(windowOfClass(className), nullptr);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
        // Two commands may name the same class; a window left open would then let the later one
        // pass without opening anything.
        closeEveryWindow();
        ++opened;
    }
    // Guards against a loop that checked nothing: with an empty command table the expectations
    // above would not run at all.
    EXPECT_GT(opened, 70);
}

// The windows that module windows create by class name: each class is registered and makes the
// type its opener asks the registry for.
TEST_P(OpenersTest, WindowsOpenedByClassNameAreWhatTheirOpenersExpect)
{
    const struct
    {
        const char *opener;
        const char *className;
        // Compared with inherits(), so a base class is enough where the opener needs no more than
        // a TfrmBase, while the product picker must be its own type.
        const char *expected;
    } openings[] = {
        {"TfrmFxSellFind: product button", "TfrmFxProductSelect", "TfrmFxProductSelect"},
        {"TfrmPicking: courier outlets", "TfrmLogistics_Area", "TfrmBase"},
        {"TfrmPicking: shipment tracking (double click)", "TfrmLogistics_Trace", "TfrmBase"},
        {"TfrmClient: a redemption (double click)", "TfrmVipSwap", "TfrmBase"},
    };
    for (const auto &opening : openings) {
        SCOPED_TRACE(opening.opener);
        QString reason;
        std::unique_ptr<QWidget> window(ClassRegistry::instance().create(QString::fromLatin1(opening.className), &reason));
        ASSERT_NE(window, nullptr) << reason.toStdString();
        EXPECT_TRUE(window->inherits(opening.expected)) << window->metaObject()->className();
        window->show();
        settle();
        EXPECT_TRUE(window->isVisible());
        window->hide();
    }
    // Checked once after the loop, so a box raised by one of the four windows fails here without
    // the trace naming its opener.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(OpenersTest, DistributionOrderSearchPicksAProductWithItsButton)
{
    // Two products, so that picking the second row shows the click decides the result and not a
    // preselected first row.
    for (const char *statement : {
             "insert into tb_shop(shop_id,nick) values(1,'店甲')",
             "insert into fx_ProductCat(nick,id,name) values('店甲','L1','女装线')",
             "insert into fx_Product(nick,pid,name,productcat_id) values('店甲','P1','红外套','L1')",
             "insert into fx_Product(nick,pid,name,productcat_id) values('店甲','P2','蓝外套','L1')",
         })
        Sql::exec(db(), QString::fromUtf8(statement));
    const UserGrants grants(Session::database(), administrator);
    ASSERT_TRUE(CommandOpener(Session::database(), grants).open(commandOf(db(), QStringLiteral("TfrmFxSell"))));
    QWidget *terminal = windowOfClass(QStringLiteral("TfrmFxSell"));
    ASSERT_NE(terminal, nullptr);

    QString chosen;
    QString written;
    // Set up before m_LBFind is pressed, because a modal dialog holds up that press until it
    // closes. The picker's handler is nested for the same reason. A failed ASSERT leaves just the
    // lambda it is in; chosen then stays empty or differs from written, and the checks at the end
    // report it.
    whenModal(QStringLiteral("frmFxSellFind"), [&](QDialog *find) {
        auto *product = find->findChild<QLineEdit *>(QStringLiteral("cxButtonEdit1"));
        ASSERT_NE(product, nullptr);
        whenModal(QStringLiteral("frmFxProductSelect"), [&](QDialog *picker) {
            auto *products = picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
            ASSERT_NE(products, nullptr);
            ASSERT_EQ(products->model()->rowCount(), 2);
            const QRect second = products->visualRect(products->model()->index(1, products->columnOfField(QStringLiteral("name"))));
            QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, second.center());
            // Read from the clicked row instead of being fixed as P1 or P2, so the test does not
            // depend on the grid's sort order.
            chosen = products->model()->index(1, products->columnOfField(QStringLiteral("pid"))).data().toString();
            press(picker, QStringLiteral("m_LBSession"));
        });
        // The button at the end of the product box.
        QToolButton *button = nullptr;
        // A line edit can hold several tool buttons, some of them hidden; the last visible one is
        // taken.
        for (QToolButton *candidate : product->findChildren<QToolButton *>()) {
            if (candidate->isVisible())
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        // Taken before cxButton2 is pressed, while the dialog that owns the box is still open.
        written = product->text();
        press(find, QStringLiteral("cxButton2"));
    });
    press(terminal, QStringLiteral("m_LBFind"));
    settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(written, chosen);
}

ZU_INSTANTIATE_BACKENDS(OpenersTest);
