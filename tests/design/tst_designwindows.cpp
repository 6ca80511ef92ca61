/*
 * Runs the report designer, and the report window that its designs feed, against a test database,
 * answering modal dialogs through callbacks and collecting message boxes in a recorder. The
 * fixture opens a session on a three-row goods table and has helpers that build an analysed design
 * and add it under a name. From there the tests follow a design into its stored content and its
 * command, then through a menu entry to an opened report, its search and its exports. Windows
 * share the one session, so they are closed before it is.
 */
#include "DesignTestSupport.h"
#include "DesignWindowSupport.h"
#include "HostTestSupport.h"
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "design/designer/DesignMain.h"
#include "design/designer/DesignStage.h"
#include "design/designer/PropertyPanel.h"
#include "design/designer/SearchStore.h"
#include "design/designer/TFdm_DesignWin.h"
#include "design/designer/TFdm_SetFindCaption.h"
#include "design/report/GridFileExport.h"
#include "design/report/ufrmReport.h"
#include "design/report/ufrmReportFind.h"
#include "design/vcl/WQBitBtn.h"
#include "design/vcl/WQDesignDocument.h"
#include "design/vcl/WQEdit.h"
#include "design/vcl/WQParamSQL.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/GrantProvider.h"
#include "framework/PackageLoader.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "host/CommandOpener.h"
#include "host/CommandSync.h"
#include "host/UserGrantProvider.h"
#include "host/UserGrants.h"
#include "modules/admin/MenuStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSet>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <mutex>
#include <thread>

using namespace DesignTest;

namespace {

// A missing child is reported by name as a non-fatal failure, because ASSERT cannot be used in a
// function that returns a value. The caller then receives null.
template <class T = QWidget>
T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Calls the button's own click(), which works on windows that were never shown and runs directly
// connected slots before it returns. A disabled button ignores it.
void click(QWidget *parent, const char *name)
{
    if (auto *button = child<QAbstractButton>(parent, name))
        button->click();
}

// Saves a picture of the widget when ZU_SCREENSHOT_DIR names a folder (for looking at windows).
void screenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZU_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void closeEveryWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->close();
    }
    // Windows that delete themselves on closing only post that deletion. Delivering it here
    // destroys them at once, while the session they may use is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class DesignWindows : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or skip in the base class returns from the base SetUp alone, so it has
        // to be checked before the database is touched.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("30001"), QStringLiteral("孙八"));
        const QSqlDatabase session = Session::database();
        createGoods(session);
        // The prices 1.5, 2.25 and 10 add up to the 13.75 expected in the report's footer, and the
        // comma in the second name makes the CSV export show its quoting.
        addGoods(session, QStringLiteral("A1"), QStringLiteral("苹果"), 1, 1.5, QStringLiteral("2026-03-04 10:00:00"));
        addGoods(session, QStringLiteral("B2"), QStringLiteral("梨, 红"), 2, 2.25, QStringLiteral("2026-03-05 10:00:00"));
        addGoods(session, QStringLiteral("C3"), QStringLiteral("樱桃"), 3, 10, QStringLiteral("2026-03-06 10:00:00"));
    }
    void TearDown() override
    {
        // The reverse of SetUp: windows first, then the session, then the database beneath it.
        closeEveryWindow();
        Session::close();
        DatabaseTest::TearDown();
    }

    // A designer whose statement is analysed and whose condition window holds an edit on the
    // goods code and a search button.
    std::unique_ptr<TFDM_DesignMain> designedGoods()
    {
        // The statement is spread over three editors, for the select list, the from part and the
        // where part, and analysing joins them into the three listed fields.
        auto main = std::make_unique<TFDM_DesignMain>();
        child<QTextEdit>(main.get(), "RichEdit1")->setPlainText(QStringLiteral("select g.code, g.name, g.price"));
        child<QPlainTextEdit>(main.get(), "Memo1")->setPlainText(QStringLiteral("from t_goods g"));
        child<QPlainTextEdit>(main.get(), "Memo2")->setPlainText(QStringLiteral("where g.qty > 0"));
        click(main.get(), "btAnalyse");
        auto *fields = child<QTreeWidget>(main.get(), "ListView1");
        EXPECT_EQ(fields->topLevelItemCount(), 3);
        // The price: titled, formatted and summed.
        fields->setCurrentItem(fields->topLevelItem(2));
        auto *caption = child<QLineEdit>(main.get(), "edCaption");
        caption->setText(QStringLiteral("单价"));
        // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal
        // is sent by hand. The price row was made current first, because the edits apply to the
        // current field.
        emit caption->textEdited(caption->text());
        auto *format = child<QLineEdit>(main.get(), "edFormat");
        format->setText(QStringLiteral("0.00"));
        emit format->textEdited(format->text());
        child<QCheckBox>(main.get(), "cbSum")->setChecked(true);
        child<QTabWidget>(main.get(), "PageControl1")->setCurrentIndex(2);
        DesignStage *stage = main->designWin()->stage();
        QWidget *edit = stage->place(QStringLiteral("TWQEdit"), QPoint(16, 48));
        // The inspector works on the selected control, which is the edit just placed. These values
        // must be set before the button is placed, as that would move the selection.
        main->inspector()->setValue(QStringLiteral("FindTable"), QStringLiteral("t_goods g"));
        main->inspector()->setValue(QStringLiteral("FindField"), QStringLiteral("code"));
        EXPECT_EQ(edit->property("FindField").toString(), QStringLiteral("code"));
        stage->place(QStringLiteral("TWQBitBtn"), QPoint(160, 48));
        return main;
    }

    void addDesign(TFDM_DesignMain &main, const QString &name)
    {
        // Queued before the click, because the click comes back only after the dialog has closed.
        // Set afterwards, the handler would come too late to answer it.
        whenModal<TFdm_SetFindCaption>([name](TFdm_SetFindCaption *dialog) {
            dialog->edit()->setText(name);
            dialog->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
        });
        click(&main, "btAdd");
    }

    // Lives as long as the fixture, so boxes raised at any point of a test are collected. Tests
    // expect either no texts at all or a certain number of errors.
    MessageBoxRecorder boxes;
};

TEST_P(DesignWindows, FieldListTakesTheStatementsColumnsAndSumsOnlyNumbers)
{
    auto main = designedGoods();
    auto *fields = child<QTreeWidget>(main.get(), "ListView1");
    EXPECT_EQ(fields->topLevelItem(0)->text(0), QStringLiteral("code"));
    // Column 0 holds the field name, column 2 its type and column 4 the sum mark, which
    // designedGoods set for the price.
    EXPECT_EQ(fields->topLevelItem(0)->text(2), QStringLiteral("字符"));
    EXPECT_EQ(fields->topLevelItem(2)->text(2), QStringLiteral("数值"));
    EXPECT_EQ(fields->topLevelItem(2)->text(4), QStringLiteral("是"));
    fields->setCurrentItem(fields->topLevelItem(1));
    auto *sum = child<QCheckBox>(main.get(), "cbSum");
    // The designer takes the tick back while the toggle is being handled, so the box already reads
    // unchecked on the next line.
    sum->setChecked(true);
    EXPECT_FALSE(sum->isChecked());
    EXPECT_TRUE(fields->topLevelItem(1)->text(4).isEmpty());
    // The composer keeps the field settings as parallel lists with one entry per field, in select
    // order. The sum flags are the strings TRUE and FALSE, so index 2 is the price in each list.
    const TWQParamSQL *composer = main->designWin()->stage()->composer();
    EXPECT_EQ(composer->Codes(), (QStringList{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("price")}));
    EXPECT_EQ(composer->DisSums(), (QStringList{QStringLiteral("FALSE"), QStringLiteral("FALSE"), QStringLiteral("TRUE")}));
    EXPECT_EQ(composer->Captions().at(2), QStringLiteral("单价"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

// Computed columns are typed from what the statement gives on either database, so a sum can be
// totalled: the designer opened from the menu, the statement typed, "SQL分析", the sum row
// clicked and "显示合计值" ticked.
TEST_P(DesignWindows, ComputedColumnsAreTypedAndASumCanBeTotalled)
{
    MenuUser user(Session::database(), QStringLiteral("30001"), QStringLiteral("孙八"));
    auto *main = user.open<TFDM_DesignMain>(QStringLiteral("TFDM_DesignMain"), QStringLiteral("报表查询设计"), {});
    ASSERT_NE(main, nullptr);
    // Clicked into, then typed: the keys go where the click put the focus.
    auto typeInto = [](QWidget *editor, const char *text) {
        // In a scrolling editor the viewport receives the mouse, while the keyboard focus belongs
        // to the editor. The keys are therefore sent to whatever widget holds the focus after the
        // click.
        QTest::mouseClick(editor, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    };
    typeInto(child<QTextEdit>(main, "RichEdit1")->viewport(),
             "select count(*) as n, sum(g.price) as total, max(g.name) as top, max(g.price) as dearest, "
             "min(g.made) as first_made");
    typeInto(child<QPlainTextEdit>(main, "Memo1")->viewport(), "from t_goods g");
    QTest::mouseClick(child<QAbstractButton>(main, "btAnalyse"), Qt::LeftButton);
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    auto *fields = child<QTreeWidget>(main, "ListView1");
    // Covers the first four columns. max() appears twice, because its type must follow its
    // argument: text for the name, number for the price.
    const struct
    {
        const char *field;
        const char *type;
    } expected[] = {{"n", "数值"}, {"total", "数值"}, {"top", "字符"}, {"dearest", "数值"}};
    ASSERT_EQ(fields->topLevelItemCount(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fields->topLevelItem(i)->text(0), QString::fromLatin1(expected[i].field));
        EXPECT_EQ(fields->topLevelItem(i)->text(2), QString::fromUtf8(expected[i].type)) << expected[i].field;
    }
    // The earliest date is no number, whatever else it is typed as.
    EXPECT_NE(fields->topLevelItem(4)->text(2), QStringLiteral("数值"));
    // On to the page of the fields, where the sum is clicked and ticked.
    auto *pages = child<QTabWidget>(main, "PageControl1")->findChild<QTabBar *>();
    ASSERT_NE(pages, nullptr);
    // The tab is clicked at its centre, as a user would do it. The field list must be visible
    // before the next click, since the position of a row is taken from its laid-out rectangle.
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
    ASSERT_TRUE(fields->isVisible());
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {},
                      fields->visualItemRect(fields->topLevelItem(1)).center());
    ASSERT_EQ(fields->currentItem(), fields->topLevelItem(1));
    auto *sum = child<QCheckBox>(main, "cbSum");
    QTest::mouseClick(sum, Qt::LeftButton);
    EXPECT_TRUE(sum->isChecked());
    EXPECT_EQ(fields->topLevelItem(1)->text(4), QStringLiteral("是"));
}

TEST_P(DesignWindows, AnalysingAWriteOrTwoStatementsChangesNothing)
{
    TFDM_DesignMain main;
    // The second text begins with a harmless select and carries the delete behind a semicolon, so
    // a look at the first word alone would let it through.
    for (const QString &sql : {QStringLiteral("delete from t_goods"), QStringLiteral("select 1; delete from t_goods")}) {
        // Emptied on each pass so that the count of one error belongs to the current statement.
        boxes.clear();
        child<QTextEdit>(&main, "RichEdit1")->setPlainText(sql);
        click(&main, "btAnalyse");
        EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1) << sql.toStdString();
    }
    // All three goods are still there, so neither delete reached the table.
    EXPECT_EQ(Sql::scalar(Session::database(), QStringLiteral("select count(*) from t_goods")).toInt(), 3);
}

TEST_P(DesignWindows, SavingWritesTheOpenDesignNotTheListsCurrentRow)
{
    auto main = designedGoods();
    addDesign(*main, QStringLiteral("甲报表"));
    addDesign(*main, QStringLiteral("乙报表"));
    ASSERT_EQ(main->searchList()->recordCount(), 2);
    // Open the first (empty) design: the stage is cleared to its composer alone.
    main->searchList()->setCurrentRow(0);
    // Makes the design in the current row the open one. The edit and button placed by
    // designedGoods disappear from the stage, leaving the composer.
    main->Databaseloadstream();
    EXPECT_EQ(main->openSearchId(), 1);
    EXPECT_EQ(WQDesignDocument::placedObjects(main->designWin()->stage()).size(), 1);
    main->designWin()->stage()->place(QStringLiteral("TWQEdit"), QPoint(8, 40));
    // A click moves the list to the second design; saving still writes the first.
    main->searchList()->setCurrentRow(1);
    click(main.get(), "btSave");
    const SearchStore store(Session::database());
    EXPECT_FALSE(store.content(1).isEmpty());
    EXPECT_TRUE(store.content(2).isEmpty());
    // A plain widget is enough to load a design into, so the stored content can be counted without
    // a second stage: the composer and the edit placed above make two.
    QWidget loaded;
    WQDesignDocument::load(store.content(1), &loaded);
    EXPECT_EQ(WQDesignDocument::placedObjects(&loaded).size(), 2);
}

TEST_P(DesignWindows, AnUnreadableDesignIsRefusedAndTheStageKept)
{
    auto main = designedGoods();
    addDesign(*main, QStringLiteral("坏的"));
    // The stored text breaks off inside a tag, so it is not well-formed XML and reading it has to
    // fail.
    Sql::exec(Session::database(), QStringLiteral("update zu_search set search_content = :c where search_id = 1"),
              {{QStringLiteral("c"), QByteArray("<zudesign version=\"1\"><object class=\"TWQEdit\"")}});
    // The stage is saved to bytes before the attempt. An identical save afterwards shows that a
    // failed load leaves no half-read objects behind and does not clear the stage.
    const QByteArray before = main->designWin()->stage()->saveDesign();
    main->searchList()->setCurrentRow(0);
    emit child<DataGrid>(main.get(), "DBGridEh1")->rowDoubleClicked(0); // as the user opens it
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
    EXPECT_EQ(main->designWin()->stage()->saveDesign(), before);
}

TEST_P(DesignWindows, AddAndEditKeepTheDesignAndItsCommandTogether)
{
    TFDM_DesignMain main;
    addDesign(main, QStringLiteral("销售表"));
    const QSqlDatabase db = Session::database();
    // Adding a design also creates the command that opens it. The two are tied by from_params,
    // which holds the search id as text, here 1.
    QSqlQuery command = Sql::exec(db, QStringLiteral("select lib_id, command_name, from_class, from_params, is_modal,"
                                                     " command_type, state from zu_command where from_class = 'TfrmReport'"));
    ASSERT_TRUE(command.next());
    EXPECT_EQ(Sql::value(command, 0).toInt(), 12);
    EXPECT_EQ(Sql::value(command, 1).toString(), QStringLiteral("销售表"));
    EXPECT_EQ(Sql::value(command, 3).toString(), QStringLiteral("1"));
    EXPECT_EQ(Sql::value(command, 4).toInt(), 0);
    EXPECT_EQ(Sql::value(command, 5).toInt(), 1);
    // Exactly one command may exist for the design, so a second row would be a failure.
    EXPECT_FALSE(command.next());
    whenModal<TFdm_SetFindCaption>([](TFdm_SetFindCaption *dialog) {
        // The dialog opens with the present name filled in. Accepting it with a new one has to
        // rename both the design and its command, which the two queries below check.
        EXPECT_EQ(dialog->edit()->text(), QStringLiteral("销售表"));
        dialog->edit()->setText(QStringLiteral("销售汇总"));
        dialog->accept();
    });
    click(&main, "btEdit");
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("select search_name from zu_search where search_id = 1")).toString(),
              QStringLiteral("销售汇总"));
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("select command_name from zu_command where from_class = 'TfrmReport'"))
                  .toString(),
              QStringLiteral("销售汇总"));
}

TEST_P(DesignWindows, TwoDesignersAddingAtOnceGetDistinctIds)
{
    constexpr int perDesigner = 4;
    QList<SearchStore::Added> first, second;
    QStringList failures;
    std::mutex mutex;
    const auto designer = [&](const QString &name, QList<SearchStore::Added> *out) {
        {
            // A Qt database connection may be used only in the thread that made it, so each thread
            // opens its own under its own name. The handle lives in an inner block, because
            // removeDatabase needs every handle to be gone first.
            QSqlDatabase db = database().openAnother(name);
            try {
                for (int i = 0; i < perDesigner; ++i)
                    out->append(SearchStore(db).add(name + QString::number(i)));
            } catch (const AppError &failure) {
                // Both threads share the failure list, hence the lock; the result lists are
                // separate and need none. The error is caught here because an exception leaving a
                // thread function ends the whole program.
                const std::lock_guard<std::mutex> lock(mutex);
                failures << failure.message();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::thread a(designer, QStringLiteral("designerA"), &first);
    std::thread b(designer, QStringLiteral("designerB"), &second);
    // The lists are read only after both threads have finished.
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('|')).toStdString();
    QSet<int> searchIds, commandIds;
    for (const SearchStore::Added &added : first + second) {
        searchIds.insert(added.searchId);
        commandIds.insert(added.commandId);
    }
    // Two designers with four designs each must give eight different search ids and eight
    // different command ids. A repeated id would shrink the set.
    EXPECT_EQ(searchIds.size(), 2 * perDesigner);
    EXPECT_EQ(commandIds.size(), 2 * perDesigner);
    const QSqlDatabase db = Session::database();
    // from_params is text, so the search id is cast before the two are compared. Matching the name
    // as well shows that each command points at the design it was added with, not at one from the
    // other thread.
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("select count(*) from zu_command c join zu_search s"
                                             " on c.from_params = cast(s.search_id as varchar(20))"
                                             " and c.command_name = s.search_name where c.from_class = 'TfrmReport'"))
                  .toInt(),
              2 * perDesigner);
}

TEST_P(DesignWindows, CommandSyncMakesNoCommandForTheReportWindow)
{
    // Shows first that the class is registered; otherwise finding no command for it would prove
    // nothing.
    ASSERT_TRUE(ClassRegistry::instance().contains(QStringLiteral("TfrmReport")));
    PackageLoader loader;
    CommandSync(Session::database()).run(CommandSync::registeredWindows(loader));
    const QSqlDatabase db = Session::database();
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("select count(*) from zu_command where from_class = 'TfrmReport'")).toInt(), 0);
    // The designer window serves as the counter-check: the same run gives it exactly one command,
    // so the sync did work.
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("select count(*) from zu_command where from_class = 'TFDM_DesignMain'"))
                  .toInt(),
              1);
}

// One export: the index of the filter chosen in the save dialog, the file name typed there and the
// name expected on disk.
struct ExportCase
{
    int filter;
    const char *typed;
    const char *written;
};

// From designing to exporting: a design is added and saved, its command placed in a menu with the
// menu editor's store, a granted clerk opens it from the host, the condition window opens by
// itself, a search fills the grid, and each export format reads back.
TEST_P(DesignWindows, DesignedReportRunsEndToEnd)
{
    QTemporaryDir dir;
    {
        // The designer is destroyed at the end of this block, so the report opened later can rely
        // only on what was saved to the database.
        auto main = designedGoods();
        screenshot(main->designWin(), QStringLiteral("designer-stage"));
        screenshot(main.get(), QStringLiteral("designer-main"));
        addDesign(*main, QStringLiteral("商品查询"));
        click(main.get(), "btSave");
        ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    }
    const QSqlDatabase db = Session::database();
    const int commandId =
        Sql::scalar(db, QStringLiteral("select command_id from zu_command where from_class = 'TfrmReport'")).toInt();
    ASSERT_GT(commandId, 0);

    // The administrator places the command in a menu; the clerk is granted the system and item.
    HostTest::addNav(db, 3, QStringLiteral("报表"));
    // The first entry is a heading without a command and the second carries the command. Each gets
    // an id of its own, and both are granted to the clerk below.
    const QList<int> menuIds = MenuStore(db).save(3, {{0, -1, 0, QStringLiteral("自定义报表")},
                                                      {0, 0, commandId, QStringLiteral("商品查询")}});
    ASSERT_EQ(menuIds.size(), 2);
    HostTest::addUser(db, QStringLiteral("30001"), QStringLiteral("孙八"));
    HostTest::grant(db, QStringLiteral("emp_nav"), QStringLiteral("30001"), 3);
    HostTest::grant(db, QStringLiteral("emp_menu"), QStringLiteral("30001"), menuIds.at(0));
    HostTest::grant(db, QStringLiteral("emp_menu"), QStringLiteral("30001"), menuIds.at(1));
    for (const char *button : {"m_LBFind", "lbexcel", "m_BLSeepPrint"})
        HostTest::grantButton(db, QStringLiteral("30001"), QStringLiteral("TfrmReport"), QString::fromLatin1(button));
    // Built after the navigation, menu and button grants have been written, so that it finds all
    // of them.
    const UserGrants grants(db, StaffUser{QStringLiteral("30001"), QStringLiteral("孙八")});
    bool inMenu = false;
    // A std::function rather than auto, because the lambda calls itself by name to descend into
    // the child nodes.
    const std::function<void(const QList<MenuNode> &)> walk = [&](const QList<MenuNode> &nodes) {
        for (const MenuNode &node : nodes) {
            inMenu = inMenu || node.commandId == commandId;
            walk(node.children);
        }
    };
    walk(grants.menu(3));
    EXPECT_TRUE(inMenu);
    UserGrantProvider provider(grants);
    GrantProvider::install(&provider);

    int conditionWindows = 0;
    // Checks with EXPECT, so that a failed check still goes on to reject(). Returning early would
    // leave the modal dialog open and the test waiting.
    const auto search = [&conditionWindows](TfrmReportFind *find) {
        ++conditionWindows;
        // The doubled word is right: the window adds 查询 to the design's name, which already ends
        // in it.
        EXPECT_EQ(find->windowTitle(), QStringLiteral("商品查询查询"));
        auto *edit = find->findChild<TWQEdit *>();
        EXPECT_NE(edit, nullptr);
        // An empty edit puts no condition on the code, so the search is expected to bring all
        // three goods.
        if (edit)
            edit->setText(QString());
        auto *button = find->findChild<TWQBitBtn *>();
        EXPECT_NE(button, nullptr);
        if (button)
            button->click();
        screenshot(find, QStringLiteral("report-conditions"));
        find->reject();
    };
    whenModal<TfrmReportFind>(search);
    ASSERT_TRUE(CommandOpener(db, grants).open(commandId));
    TfrmReport *report = nullptr;
    // The opener reports only success, so the new window is looked up among the visible top-level
    // ones.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *r = qobject_cast<TfrmReport *>(window); r && r->isVisible())
            report = r;
    }
    ASSERT_NE(report, nullptr);
    // The condition window opens from the event loop, not inside open(), so the loop is kept
    // running for up to five seconds until the handler has counted it.
    QTRY_COMPARE_WITH_TIMEOUT(conditionWindows, 1, 5000);
    QTest::qWait(300); // later activations do not open it again
    EXPECT_EQ(conditionWindows, 1);
    EXPECT_EQ(report->windowTitle(), QStringLiteral("商品查询"));
    EXPECT_EQ(child<QLabel>(report, "Label1")->text(), QStringLiteral("商品查询"));

    DataGrid *grid = report->grid();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // The price shows the caption given in the designer; the two fields without one show their
    // field names.
    EXPECT_EQ(GridFileExport::captions(*grid),
              (QStringList{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("单价")}));
    EXPECT_DOUBLE_EQ(grid->footerValue(QStringLiteral("price")).toDouble(), 13.75);
    // Cells are exported as displayed, so the price has two decimals. The comma is not quoted at
    // this stage, since quoting belongs to the CSV writer.
    EXPECT_EQ(GridFileExport::rows(*grid).at(1),
              (QStringList{QStringLiteral("B2"), QStringLiteral("梨, 红"), QStringLiteral("2.25")}));
    screenshot(report, QStringLiteral("report-results"));

    // Each format, named as typed, with the extension kept or appended.
    const ExportCase cases[] = {{0, "book", "book.xlsx"},
                                {1, "page.HTM", "page.HTM"},
                                {2, "text.txt", "text.txt"},
                                {3, "list.xls", "list.xls.csv"},
                                {4, "doc", "doc.rtf"}};
    // An ending that belongs to the chosen format is kept, as in page.HTM. Any other is treated as
    // part of the name, so list.xls saved as CSV becomes list.xls.csv.
    for (const ExportCase &c : cases) {
        // Constructing the recorder is enough to put it in place, as it is never handed to the
        // report. A new one on each pass means that calls holds only the current export.
        FilterRecordingOutput output(dir.filePath(QStringLiteral("unused.pdf")));
        output.saveAnswer = dir.filePath(QString::fromLatin1(c.typed));
        output.filterAnswer = c.filter;
        click(report, "lbexcel");
        EXPECT_TRUE(output.calls.contains(QStringLiteral("save-as:file1")));
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(c.written)))) << c.written;
    }
    // A file that cannot be opened reads as empty text and so fails the comparison that follows.
    const auto read = [&dir](const char *name) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    EXPECT_EQ(read("list.xls.csv"), QStringLiteral("code,name,单价\r\nA1,苹果,1.50\r\nB2,\"梨, 红\",2.25\r\n"
                                                   "C3,樱桃,10.00\r\n"));
    // Index 0 is the header and index 1 the first row, so index 2 is B2. Tabs separate the fields
    // here, so the comma in the name needs no quotes.
    EXPECT_EQ(read("text.txt").split(QStringLiteral("\r\n")).at(2), QStringLiteral("B2\t梨, 红\t2.25"));
    EXPECT_TRUE(read("page.HTM").contains(QStringLiteral("<td>梨, 红</td><td>2.25</td>")));
    const QString rtf = read("doc.rtf");
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    // RTF writes such characters as decimal code units with a question mark as fallback: U+6A31 is
    // 27185 and U+6843 is 26691.
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\u27185?\\u26691?}\\cell"))); // 樱桃
    EXPECT_TRUE(rtf.trimmed().endsWith(QLatin1Char('}')));

    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A home folder inside the temporary directory keeps the office program from using or changing
    // the real user's profile.
    env.insert(QStringLiteral("HOME"), dir.path());
    office.setProcessEnvironment(env);
    // Another program reads the workbook back, so the check does not depend on the code that wrote
    // it. The filter options ask for a comma (44), double quotes (34) and UTF-8 (76), and the
    // result takes its base name from the input: book.csv.
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"), dir.path(),
                  dir.filePath(QStringLiteral("book.xlsx"))});
    // Also false when the program cannot be started, which ends the test here.
    ASSERT_TRUE(office.waitForFinished(180000));
    QStringList lines;
    // Trimming removes a carriage return left by the split, so either kind of line ending passes.
    for (const QString &line : read("book.csv").split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << line.trimmed();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("code,name,单价"), QStringLiteral("A1,苹果,1.50"),
                                  QStringLiteral("B2,\"梨, 红\",2.25"), QStringLiteral("C3,樱桃,10.00")}));

    // Printing goes through the report template of the design.
    RecordingOutput preview(dir.filePath(QStringLiteral("preview.pdf")));
    click(report, "m_BLSeepPrint");
    // The whole list is compared, so the click must lead to one preview, under the design's name,
    // and to no other output call.
    EXPECT_EQ(preview.calls, QStringList{QStringLiteral("preview:商品查询")});
    // The provider is a local of this test and was installed by address, so it is taken out before
    // it is destroyed.
    GrantProvider::install(nullptr);
    report->close();
}

TEST_P(DesignWindows, ExportWithoutRowsShowsNoDialog)
{
    TfrmReport report;
    FilterRecordingOutput output(QStringLiteral("unused.pdf"));
    // An answer is prepared in case the dialog is asked for. The empty call list then shows that
    // the export stopped before asking, because no search has filled the grid.
    output.saveAnswer = QStringLiteral("never");
    click(&report, "lbexcel");
    EXPECT_TRUE(output.calls.isEmpty());
    EXPECT_TRUE(GridFileExport::ExpDbgridEh(report.grid()).isEmpty());
}

TEST(GridFileExportNames, ExtensionKeptInAnyCaseElseAppended)
{
    EXPECT_EQ(GridFileExport::withExtension(QStringLiteral("a.CSV"), GridFileExport::Format::Csv), QStringLiteral("a.CSV"));
    EXPECT_EQ(GridFileExport::withExtension(QStringLiteral("a.xls"), GridFileExport::Format::Csv),
              QStringLiteral("a.xls.csv"));
    // The name ends in the letters csv but has no dot before them, so they do not count as an
    // extension.
    EXPECT_EQ(GridFileExport::withExtension(QStringLiteral("acsv"), GridFileExport::Format::Csv), QStringLiteral("acsv.csv"));
    EXPECT_EQ(GridFileExport::withExtension(QStringLiteral("b.Xlsx"), GridFileExport::Format::Workbook),
              QStringLiteral("b.Xlsx"));
}

// TEST_P bodies run only through an instantiation, here once for each database back end. The file
// name test above is a plain TEST and does not depend on it.
ZU_INSTANTIATE_BACKENDS(DesignWindows);

} // namespace
