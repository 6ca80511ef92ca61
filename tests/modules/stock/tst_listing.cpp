/*
 * Drives the listing schedule windows through their widgets and checks the shown rows, the message
 * boxes and the rows stored in the database. The fixture opens the session on the test database
 * before a test creates a window and closes it after the window is gone. The helpers stand in for
 * the user: they choose a week day, type a time and tick items in the picker. A modal dialog is
 * handled by a function given to whenModal() first, and the click that opens the dialog comes
 * after it.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "ShopFixture.h"
#include "TestDatabase.h"

#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmItemSelected.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupComboBox.h"
#include "framework/find/FindEditorText.h"
#include "modules/stock/ufrmListing.h"
#include "modules/stock/ufrmListingFind.h"
#include "modules/stock/ufrmListingList.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Chooses a week day by its shown text. A failed ASSERT leaves just this helper, so the calling
// test goes on with no day chosen.
void chooseWeek(TfrmListing &window, const QString &day)
{
    auto *week = window.findChild<LookupComboBox *>(QStringLiteral("cxDBLookupComboBox1"));
    ASSERT_NE(week, nullptr);
    const int index = week->findText(day);
    ASSERT_GE(index, 0) << day.toStdString();
    week->setCurrentIndex(index);
    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand for code that listens to it.
    emit week->activated(index);
}

// Types the time into the editor as a user of a 12-hour format does.
void typeTime(TfrmListing &window, const QString &text)
{
    QTimeEdit *time = window.timeEditor();
    // The C locale makes AP read "AM" and "PM" on any machine. Locale and format are set before
    // the text because the text is parsed by them: "2:00:00 PM" becomes 14:00:00.
    time->setLocale(QLocale::c());
    time->setDisplayFormat(QStringLiteral("h:mm:ss AP"));
    time->findChild<QLineEdit *>()->setText(text);
    // Text set from code is not yet a committed value; this parses it at once, as leaving the
    // field would.
    time->interpretText();
}

// One field of the whole set as text, in row order. A null value gives an empty string and an
// empty set an empty list.
QStringList column(const SqlDataSet &set, const QString &field)
{
    QStringList values;
    for (int row = 0; row < set.recordCount(); ++row)
        values.append(set.valueAt(row, field).toString());
    return values;
}

// Ticks the items in the picker that "添加明细" opens, shop by shop, and confirms.
void pickItems(const QStringList &shopA, const QStringList &shopB)
{
    // The lists are captured by value: the handler runs at a later click, when the caller's
    // temporary lists are already gone.
    whenModal<TfrmItemSelected>([shopA, shopB](TfrmItemSelected *picker) {
        auto tick = [picker](const QString &key) {
            auto *grid = picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
            // The row is looked up by item id, so the test does not depend on the order in which
            // the picker lists the items.
            const int row =
                picker->mainQuery()->find(QStringList{QStringLiteral("num_iid")}, QVariantList{key});
            ASSERT_GE(row, 0) << key.toStdString();
            // Ticking goes through the grid's model with the check state role, the way a click on
            // the check box does.
            grid->model()->setData(grid->model()->index(row, grid->columnOfField(QStringLiteral("selected"))),
                                   Qt::Checked, Qt::CheckStateRole);
        };
        for (const QString &key : shopA)
            tick(key);
        // The picker starts with shop A's items, so those are ticked before the switch. They have
        // to stay chosen while shop B's items are shown.
        auto *shops = picker->findChild<QComboBox *>(QStringLiteral("cb_nick"));
        shops->setCurrentIndex(shops->findText(QStringLiteral("shopB")));
        for (const QString &key : shopB)
            tick(key);
        picker->findChild<QAbstractButton *>(QStringLiteral("m_LBSelected"))->click();
    });
}

} // namespace

// Gives each test a database with the shop rows, an open session and a temporary program
// directory.
class ListingTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp() returns from that function only, so it is
        // checked here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        insertShopRows(db());
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        AppPaths::setProgramDir(programDir.path());
    }
    // Undoes SetUp() in reverse. The program directory and the session are set through static
    // calls and would otherwise carry over into the next test.
    void TearDown() override
    {
        AppPaths::setProgramDir(QString());
        Session::close();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<TfrmListing> openSchedule(const QString &id = {})
    {
        // The id is set before show(). With an empty id the window holds a schedule without a
        // number, and FDocID stays empty until the first save succeeds.
        auto window = std::make_unique<TfrmListing>();
        window->FDocID = id;
        window->show();
        return window;
    }
    // "week time" of a stored schedule.
    QString schedule(const QString &id) const
    {
        // Week day and time are joined in SQL so that a test compares both in one string, such as
        // "3 14:00:00".
        return Sql::scalar(db(),
                           QStringLiteral("select listing_week || ' ' || listing_time from tb_listing_time "
                                          "where listing_id=:id"),
                           {{QStringLiteral("id"), id}})
            .toString();
    }

    MessageBoxRecorder boxes;
    QTemporaryDir programDir;
};

// The schedule is saved before items are added: 保存 right after 新建.
TEST_P(ListingTest, TheToolbarPutsSaveBeforeTheItemButtons)
{
    auto window = openSchedule();
    QStringList order;
    for (const QToolBar *bar : window->findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            // A separator's widget is not a QToolButton, so the cast leaves it out of the order.
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
                order << button->text();
        }
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("新建"), QStringLiteral("保存"), QStringLiteral("添加明细"),
                                  QStringLiteral("删除明细"), QStringLiteral("打印"), QStringLiteral("打印预览"),
                                  QStringLiteral("报表格式设置"), QStringLiteral("表格列自定义"),
                                  QStringLiteral("关闭")}));
}

TEST_P(ListingTest, TheFirstSaveNumbersTheScheduleAndStoresTheTimeIn24Hours)
{
    auto window = openSchedule();
    chooseWeek(*window, QStringLiteral("星期三"));
    typeTime(*window, QStringLiteral("2:00:00 PM"));
    pickItems({QStringLiteral("A1"), QStringLiteral("A3")}, {QStringLiteral("B1")});
    click(*window, "m_LBNewItem");
    // The picked rows are in the window before anything is saved, shop A's items ahead of shop
    // B's.
    EXPECT_EQ(column(*window->detailQuery(), QStringLiteral("num_iid")),
              (QStringList{"A1", "A3", "B1"}));
    EXPECT_EQ(window->findChild<QStatusBar *>()->currentMessage(),
              QStringLiteral(" 【自动上架】明细，共 3 条记录！"));

    // This one click has to store the header and the three items and to fill in the number.
    click(*window, "m_LBSave");

    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(window->FDocID, QStringLiteral("SJ00000001"));
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text(),
              QStringLiteral("SJ00000001"));
    // Wednesday is stored as 3, and 2:00:00 PM as 14:00:00.
    EXPECT_EQ(schedule(QStringLiteral("SJ00000001")),
              QStringLiteral("3 14:00:00"));
    // Each item with its own shop, not yet listed, as the upload run reads them per shop.
    QSqlQuery rows = Sql::exec(db(), QStringLiteral("select num_iid,nick,is_listing from tb_listing "
                                                    "where listing_id='SJ00000001' order by num_iid"));
    QStringList stored;
    while (rows.next())
        stored.append(rows.value(0).toString() + '/' + rows.value(1).toString() + '/'
                      + rows.value(2).toString());
    EXPECT_EQ(stored, (QStringList{"A1/shopA/0", "A3/shopA/0", "B1/shopB/0"}));

    // A second schedule takes the next number.
    boxes.answerNext(true);
    click(*window, "m_LBNew");
    chooseWeek(*window, QStringLiteral("星期日"));
    typeTime(*window, QStringLiteral("9:30:00 AM"));
    click(*window, "m_LBSave");
    EXPECT_EQ(window->FDocID, QStringLiteral("SJ00000002"));
    // Sunday is 7, not 0, and the hour is padded to two digits: 9:30:00 AM becomes 09:30:00.
    EXPECT_EQ(schedule(QStringLiteral("SJ00000002")),
              QStringLiteral("7 09:30:00"));
}

TEST_P(ListingTest, AScheduleWithoutWeekDayIsRefused)
{
    auto window = openSchedule();
    // With a time given, the week day is the one header value left out, so the single message must
    // be about it. The refused save may neither hand out a number nor leave a row.
    typeTime(*window, QStringLiteral("8:00:00 AM"));
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【上架星期】不能为空！")});
    EXPECT_TRUE(window->FDocID.isEmpty());
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from tb_listing_time")).toInt(), 0);
}

// The time editor always shows a time: a schedule stores the one shown, also when the user left
// it as it came, before or after choosing the day.
TEST_P(ListingTest, AScheduleStoresTheTimeItsEditorShows)
{
    struct Case
    {
        const char *name;
        std::function<void(TfrmListing &)> edit;
        QString stored;
    };
    // The first case never touches the time editor: it shows midnight, and 00:00:00 must be stored
    // rather than nothing. The second sets the time first, so choosing the day afterwards must not
    // reset it.
    const QList<Case> cases{
        {"time left as shown", [](TfrmListing &w) { chooseWeek(w, QStringLiteral("星期一")); },
         QStringLiteral("1 00:00:00")},
        {"time first, then the day",
         [](TfrmListing &w) {
             typeTime(w, QStringLiteral("7:15:00 PM"));
             chooseWeek(w, QStringLiteral("星期二"));
         },
         QStringLiteral("2 19:15:00")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        auto window = openSchedule();
        c.edit(*window);
        // mid(2) drops the one-digit day and the space: "2 19:15:00" leaves "19:15:00".
        EXPECT_EQ(window->timeEditor()->time().toString(QStringLiteral("HH:mm:ss")), c.stored.mid(2));
        click(*window, "m_LBSave");
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
        ASSERT_FALSE(window->FDocID.isEmpty());
        EXPECT_EQ(schedule(window->FDocID), c.stored);
    }
}

TEST_P(ListingTest, ItemsOfAnyScheduleOfAnyShopAreNotOffered)
{
    Sql::exec(db(), QStringLiteral("insert into tb_listing_time(listing_id,listing_week,listing_time) "
                                   "values('SJ00000007',1,'08:00:00')"));
    Sql::exec(db(), QStringLiteral("insert into tb_listing(listing_id,nick,num_iid,is_listing) "
                                   "values('SJ00000007','shopA','A1',0)"));
    // B1 is marked as listed and A1 is not; both are taken, so the mark makes no difference to
    // what is offered.
    Sql::exec(db(), QStringLiteral("insert into tb_listing(listing_id,nick,num_iid,is_listing) "
                                   "values('SJ00000007','shopB','B1',1)"));
    auto window = openSchedule();
    chooseWeek(*window, QStringLiteral("星期二"));
    QStringList offeredA;
    QStringList offeredB;
    // Capturing by reference works here because the click below runs the handler while both lists
    // still exist.
    whenModal<TfrmItemSelected>([&](TfrmItemSelected *picker) {
        offeredA = column(*picker->mainQuery(), QStringLiteral("num_iid"));
        auto *shops = picker->findChild<QComboBox *>(QStringLiteral("cb_nick"));
        shops->setCurrentIndex(shops->findText(QStringLiteral("shopB")));
        offeredB = column(*picker->mainQuery(), QStringLiteral("num_iid"));
        picker->reject();
    });
    click(*window, "m_LBNewItem");
    // Sorted because the picker's own order is not what this test checks.
    offeredA.sort();
    EXPECT_EQ(offeredA, (QStringList{"A2", "A3"}));
    EXPECT_TRUE(offeredB.isEmpty());
    EXPECT_TRUE(window->detailQuery()->isEmpty());
}

TEST_P(ListingTest, TheListFindsByWeekItemTitleAndShop)
{
    // Two schedules share Wednesday, and the one with the higher number is earlier, so ordering by
    // time differs from ordering by number. SJ00000002 has items of two shops and must still be
    // found once, not once per item.
    const QStringList rows{
        "insert into tb_listing_time(listing_id,listing_week,listing_time) values('SJ00000001',1,'09:00:00')",
        "insert into tb_listing_time(listing_id,listing_week,listing_time) values('SJ00000002',3,'10:00:00')",
        "insert into tb_listing_time(listing_id,listing_week,listing_time) values('SJ00000003',3,'08:00:00')",
        "insert into tb_listing(listing_id,nick,num_iid,is_listing) values('SJ00000001','shopA','A1',0)",
        "insert into tb_listing(listing_id,nick,num_iid,is_listing) values('SJ00000002','shopA','A2',0)",
        "insert into tb_listing(listing_id,nick,num_iid,is_listing) values('SJ00000002','shopB','B1',0)",
        "insert into tb_listing(listing_id,nick,num_iid,is_listing) values('SJ00000003','shopA','A3',0)",
    };
    for (const QString &sql : rows)
        Sql::exec(db(), sql);
    struct Case
    {
        const char *name;
        const char *editor;
        const char *value;
        QStringList found; // in the list's order: by week day, then time
    };
    // The week day is searched by its key 3, not by its text. The quote in O'Neil would end an SQL
    // literal if the title were pasted into the statement.
    const QList<Case> cases{
        {"week day (its key)", "cxLookupComboBox1", "3", {"SJ00000003", "SJ00000002"}},
        {"item id", "cxTextEdit2", "A1", {"SJ00000001"}},
        {"title with a quote", "cxTextEdit3", "O'Neil", {"SJ00000002"}},
        {"shop", "cxLookupComboBox2", "shopB", {"SJ00000002"}},
        {"number", "cxTextEdit1", "SJ00000003", {"SJ00000003"}},
        {"nothing given", "cxTextEdit1", "", {"SJ00000001", "SJ00000003", "SJ00000002"}},
    };
    TfrmListingList list;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        whenModal<TfrmListingFind>([&c](TfrmListingFind *find) {
            QWidget *editor = find->findChild<QWidget *>(QString::fromLatin1(c.editor));
            ASSERT_NE(editor, nullptr);
            // An empty value leaves the editor as it came, which must find all three schedules.
            if (*c.value)
                ASSERT_TRUE(FindEditorText::setText(editor, QString::fromUtf8(c.value)));
            find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        });
        list.m_LBFindClick();
        EXPECT_EQ(column(*list.masterQuery(), QStringLiteral("listing_id")), c.found);
    }
    // The items of the current schedule show below it.
    list.masterQuery()->locate(QStringLiteral("listing_id"), QStringLiteral("SJ00000002"));
    // SJ00000002 can be located because the last case searched without a condition. A narrower
    // case added after it could take that row away.
    QStringList items = column(*list.itemQuery(), QStringLiteral("num_iid"));
    EXPECT_EQ(items, (QStringList{"A2", "B1"}));
    EXPECT_EQ(column(*list.masterQuery(), QStringLiteral("week_name")).first(), QStringLiteral("星期一"));
}

ZU_INSTANTIATE_BACKENDS(ListingTest);
