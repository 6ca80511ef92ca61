/*
 * Checks that a command opens the right window, modal or not, with only the toolbar buttons its
 * user was granted, and that a refused command leaves a message box and no window. The fixture
 * fills a database with commands, menu items and grants before each test. A test then either
 * builds UserGrants, installs a provider over them and calls CommandOpener, or drives the main
 * window by keyboard, mouse and menu. Probe windows store themselves in a static pointer, and that
 * is how a test finds what was opened and whether it has been deleted.
 */
#include "HostTestSupport.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/ufrmBase.h"
#include "host/CommandOpener.h"
#include "host/UserGrantProvider.h"
#include "host/ufrmMain.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace HostTest;

namespace {

// A module window with three toolbar buttons; it can open another of its kind the way list
// windows open their documents: modally, handing on its own grants.
class TfrmHostProbe : public TfrmBase
{
    Q_OBJECT

public:
    TfrmHostProbe()
    {
        setObjectName(QStringLiteral("frmHostProbe"));
        auto *bar = new QHBoxLayout(this);
        for (const char *name : {"m_LBSave", "m_LBAudit", "m_LBPrint"}) {
            auto *button = new QPushButton(QString::fromLatin1(name), this);
            // The object name does double duty: button grants in the database name it, and
            // usable() finds the button by it.
            button->setObjectName(QString::fromLatin1(name));
            bar->addWidget(button);
        }
        // CommandOpener::open only reports success, so the newest probe leaves its address here.
        // Being a QPointer, it turns null when the window is deleted.
        last = this;
    }
    // Shown and enabled: a refused button is neither.
    bool usable(const char *name) const
    {
        const auto *button = findChild<QPushButton *>(QString::fromLatin1(name));
        // isVisibleTo asks whether the button would show if the window did, so the answer does not
        // depend on the window being on screen. The name must be one of the three from the
        // constructor.
        return button->isVisibleTo(this) && button->isEnabled();
    }
    void openChild(const std::function<void(TfrmHostProbe *)> &inspect)
    {
        auto *child = new TfrmHostProbe;
        child->inheritButtons(*this);
        // myShowWin returns only after the child has closed, so the inspection is queued first and
        // runs inside the child's modal loop, which close() then ends. With the child as context,
        // the call is dropped if the child is deleted earlier.
        QTimer::singleShot(0, child, [child, inspect] {
            inspect(child);
            child->close();
        });
        child->myShowWin(true, QString());
    }

    static inline QPointer<TfrmHostProbe> last;
};

// The host's provider over a user's grants, installed for one test.
struct InstalledGrants
{
    // The provider member is built before the constructor body runs, so a finished object is
    // installed. The installed pointer aims into this struct, so keep it in a named local for as
    // long as windows are being opened.
    explicit InstalledGrants(const UserGrants &grants) : provider(grants) { GrantProvider::install(&provider); }
    UserGrantProvider provider;
};

// A window of the packages that is no TfrmBase.
class HostPlainProbe : public QWidget
{
public:
    HostPlainProbe() { last = this; }
    static inline QPointer<HostPlainProbe> last;
};

// Objects at namespace scope register their classes before main runs, so the commands in the
// fixture can name them.
const WindowClassRegistration probeClass(
    QStringLiteral("TfrmHostProbe"), [] { return new TfrmHostProbe; }, QStringLiteral("探针窗口"));
const WindowClassRegistration plainClass(QStringLiteral("THostPlainProbe"),
                                         [] { return new HostPlainProbe; });

void closeEveryWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    // Deletions asked for with deleteLater wait for an event loop, and a test body runs outside
    // one. Sending them by hand destroys the closed windows now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shared data: user 30001 with an enabled and a disabled role, and six commands that each stand
// for one way of opening or failing.
class OpenerTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // 201 and 202 open the same class, without and with modality; 202 spells it in lower case,
        // so the class lookup has to ignore case. 203 and 204 do the same for a plain widget. 205
        // names a class nobody registers, and 206 is out of use through its last argument.
        addCommand(db(), 201, QStringLiteral("探针"), QStringLiteral("TfrmHostProbe"), 0);
        addCommand(db(), 202, QStringLiteral("探针(模式)"), QStringLiteral("tfrmhostprobe"), 1);
        addCommand(db(), 203, QStringLiteral("普通窗口"), QStringLiteral("THostPlainProbe"), 0);
        addCommand(db(), 204, QStringLiteral("普通窗口(模式)"), QStringLiteral("THostPlainProbe"), 1);
        addCommand(db(), 205, QStringLiteral("未知"), QStringLiteral("TfrmNowhere"), 0);
        addCommand(db(), 206, QStringLiteral("停用"), QStringLiteral("TfrmHostProbe"), 0, 1);

        addUser(db(), QStringLiteral("30001"), QStringLiteral("孙八"));
        addRole(db(), 1, QStringLiteral("制单"), 0);
        addRole(db(), 2, QStringLiteral("停用"), 1);
        // The user holds both roles, but role 2 is disabled, so whatever comes through it must not
        // count.
        grant(db(), QStringLiteral("emp_role"), QStringLiteral("30001"), 1);
        grant(db(), QStringLiteral("emp_role"), QStringLiteral("30001"), 2);
        for (const char *button : {"m_LBSave", "m_LBAudit", "m_LBPrint"})
            Sql::exec(db(), QStringLiteral("insert into zu_buttons (from_class, from_name, button_code, state)"
                                           " values ('TfrmHostProbe', '探针', :code, 0)"),
                      {{QStringLiteral("code"), QString::fromLatin1(button)}});
        // One button per route: Save is granted to the user directly, Print through enabled role
        // 1, Audit only through disabled role 2. Save and Print are therefore usable and Audit is
        // not.
        grantButton(db(), QStringLiteral("30001"), QStringLiteral("TfrmHostProbe"),
                    QStringLiteral("m_LBSave"));
        grantButton(db(), 1, QStringLiteral("TfrmHostProbe"), QStringLiteral("m_LBPrint"), true);
        grantButton(db(), 2, QStringLiteral("TfrmHostProbe"), QStringLiteral("m_LBAudit"), true);
        // The commands the user opens stand on menu items the user's role holds.
        addNav(db(), 3, QStringLiteral("探针"));
        grant(db(), QStringLiteral("role_nav"), 1, 3);
        addMenu(db(), 3, 3000, 0, QStringLiteral("探针"), 0);
        grant(db(), QStringLiteral("role_menu"), 1, 3000);
        // Command 201 lands on item 3001, 202 on 3002 and so on up to 206 on 3006, all inside
        // folder 3000. Tests below rely on these ids.
        for (int command = 201; command <= 206; ++command) {
            addMenu(db(), 3, 3000 + command - 200, 3000, QStringLiteral("命令%1").arg(command), command);
            grant(db(), QStringLiteral("role_menu"), 1, 3000 + command - 200);
        }
        // The pointers are static and outlive a test, so they are reset to keep an earlier window
        // from passing for a new one.
        TfrmHostProbe::last = nullptr;
        HostPlainProbe::last = nullptr;
    }
    void TearDown() override
    {
        // Windows go first, while the base class has not yet torn down its part.
        closeEveryWindow();
        DatabaseTest::TearDown();
    }

    const StaffUser clerk{QStringLiteral("30001"), QStringLiteral("孙八")};
    const StaffUser admin{QStringLiteral("admin"), QStringLiteral("系统管理员")};
    // Collects the text of each message box; an empty list means that the user was told nothing.
    MessageBoxRecorder boxes;
};

} // namespace

TEST_P(OpenerTest, NonModalCommandShowsTheClassWithTheUsersButtonsOnly)
{
    const UserGrants grants(db(), clerk);
    const InstalledGrants installed(grants);
    EXPECT_TRUE(CommandOpener(db(), grants).open(201));
    // Kept separately, because openChild builds a second probe and that moves the static pointer
    // to the child.
    QPointer<TfrmHostProbe> window = TfrmHostProbe::last;
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->shownModally());
    EXPECT_FALSE(window->isModal());
    // The window receives the command id as text.
    EXPECT_EQ(window->param(), QStringLiteral("201"));
    EXPECT_TRUE(window->hasButtonGrants());
    EXPECT_TRUE(window->usable("m_LBSave"));
    EXPECT_TRUE(window->usable("m_LBPrint"));
    EXPECT_FALSE(window->usable("m_LBAudit")); // granted by a disabled role only

    // Without this flag a callback that never ran would pass unnoticed, its expectations simply
    // skipped.
    bool inspected = false;
    window->openChild([&](TfrmHostProbe *child) {
        inspected = true;
        EXPECT_TRUE(child->isVisible());
        EXPECT_TRUE(child->usable("m_LBSave"));
        EXPECT_FALSE(child->usable("m_LBAudit"));
    });
    EXPECT_TRUE(inspected);
    EXPECT_TRUE(boxes.texts().isEmpty());

    window->close();
    // The window has to delete itself on close; the null pointer below proves it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_P(OpenerTest, ModalCommandRunsItsLoopAndTheWindowIsGoneAfterwards)
{
    const UserGrants grants(db(), clerk);
    const InstalledGrants installed(grants);
    bool seen = false;
    // open(202) blocks until the window closes, so the checks are queued beforehand and run inside
    // the modal loop.
    QTimer::singleShot(0, [&] {
        TfrmHostProbe *window = TfrmHostProbe::last;
        // A failed ASSERT leaves only this lambda, not the test. The flag set after it tells the
        // test whether the checks were reached.
        ASSERT_TRUE(window);
        seen = true;
        EXPECT_EQ(QApplication::activeModalWidget(), window);
        EXPECT_TRUE(window->shownModally());
        EXPECT_EQ(window->param(), QStringLiteral("202"));
        EXPECT_FALSE(window->usable("m_LBAudit"));
        EXPECT_TRUE(window->usable("m_LBSave"));
        window->close();
    });
    EXPECT_TRUE(CommandOpener(db(), grants).open(202));
    EXPECT_TRUE(seen);
    // No deferred deletes are sent here: a modal window must already be destroyed when open
    // returns.
    EXPECT_TRUE(TfrmHostProbe::last.isNull());
}

TEST_P(OpenerTest, AdministratorsWindowsRestrictNothing)
{
    const UserGrants grants(db(), admin);
    const InstalledGrants installed(grants);
    EXPECT_TRUE(CommandOpener(db(), grants).open(201));
    ASSERT_TRUE(TfrmHostProbe::last);
    // No button grants means no restriction at all, which differs from a restricted user whose set
    // of grants is empty; the next test covers that one.
    EXPECT_FALSE(TfrmHostProbe::last->hasButtonGrants());
    for (const char *name : {"m_LBSave", "m_LBAudit", "m_LBPrint"})
        EXPECT_TRUE(TfrmHostProbe::last->usable(name)) << name;
}

TEST_P(OpenerTest, UserWithoutButtonGrantsGetsNoToolbarButton)
{
    addUser(db(), QStringLiteral("30002"), QStringLiteral("周九"));
    // Just enough to reach command 201: the system, the folder and item 3001. With no button
    // granted, the window opens but its whole toolbar is refused.
    grant(db(), QStringLiteral("emp_nav"), QStringLiteral("30002"), 3);
    grant(db(), QStringLiteral("emp_menu"), QStringLiteral("30002"), 3000);
    grant(db(), QStringLiteral("emp_menu"), QStringLiteral("30002"), 3001);
    const UserGrants grants(db(), StaffUser{QStringLiteral("30002"), QStringLiteral("周九")});
    const InstalledGrants installed(grants);
    EXPECT_TRUE(CommandOpener(db(), grants).open(201));
    ASSERT_TRUE(TfrmHostProbe::last);
    EXPECT_TRUE(TfrmHostProbe::last->hasButtonGrants());
    for (const char *name : {"m_LBSave", "m_LBAudit", "m_LBPrint"})
        EXPECT_FALSE(TfrmHostProbe::last->usable(name)) << name;
}

TEST_P(OpenerTest, CommandsThatCannotOpenSayWhyAndNothingIsLeftOver)
{
    const UserGrants grants(db(), admin);
    const InstalledGrants installed(grants);
    struct Case
    {
        const char *name;
        int commandId;
        QString box;
    };
    // 999 was never added, while 206 exists but is out of use; both get the same kind of message.
    // 205 is found as a command and fails only at the class lookup.
    const Case cases[] = {
        {"class not registered", 205, QStringLiteral("找不到窗口类 TfrmNowhere")},
        {"no such command", 999, QStringLiteral("找不到命令 999")},
        {"command out of use", 206, QStringLiteral("找不到命令 206")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the complete list of boxes, so those of the case before must be gone.
        boxes.clear();
        EXPECT_FALSE(CommandOpener(db(), grants).open(c.commandId));
        EXPECT_EQ(boxes.texts(), QStringList{c.box});
        EXPECT_TRUE(TfrmHostProbe::last.isNull());
    }
}

TEST_P(OpenerTest, OtherWidgetsAreShownPlainly)
{
    const UserGrants grants(db(), clerk);
    const InstalledGrants installed(grants);
    EXPECT_TRUE(CommandOpener(db(), grants).open(203));
    QPointer<HostPlainProbe> window = HostPlainProbe::last;
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The probe sets no delete-on-close attribute of its own, so its deletion has to be arranged
    // by the opener.
    EXPECT_TRUE(window.isNull());

    EXPECT_TRUE(CommandOpener(db(), grants).open(204));
    // Unlike a modal TfrmBase, a modal plain widget does not hold up open: it returns with the
    // window still showing. TearDown closes it.
    ASSERT_TRUE(HostPlainProbe::last);
    EXPECT_EQ(HostPlainProbe::last->windowModality(), Qt::ApplicationModal);
}

TEST_P(OpenerTest, MainWindowOpensCommandsFromTreeAndMenuBar)
{
    addNav(db(), 2, QStringLiteral("单据"));
    addMenu(db(), 2, 2000, 0, QStringLiteral("采购"), 0);
    addMenu(db(), 2, 2001, 2000, QStringLiteral("探针"), 201);
    // These grants go to the user directly, beside system 3 that comes through the role, and must
    // be in place before the main window is built.
    grant(db(), QStringLiteral("emp_nav"), QStringLiteral("30001"), 2);
    grant(db(), QStringLiteral("emp_menu"), QStringLiteral("30001"), 2000);
    grant(db(), QStringLiteral("emp_menu"), QStringLiteral("30001"), 2001);

    TfrmMain main(db(), clerk);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Trelmo - 孙八"));
    // The tree carries the system's id in its name, and the menu bar action further down the menu
    // item's id, 2001, not the command's 201.
    auto *tree = main.findChild<QTreeWidget *>(QStringLiteral("tvMenu_2"));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *folder = tree->topLevelItem(0);
    ASSERT_EQ(folder->childCount(), 1);
    QTreeWidgetItem *item = folder->child(0);

    const std::function<void()> ways[] = {
        [&] {
            tree->setCurrentItem(item);
            QTest::keyClick(tree, Qt::Key_Return);
        },
        [&] {
            const QRect rect = tree->visualItemRect(item);
            // visualItemRect is empty for an item that is not shown, so this also checks that the
            // folder is expanded.
            ASSERT_FALSE(rect.isEmpty());
            // As the window system delivers it: a click, then the double click.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        },
        [&] { main.findChild<QAction *>(QStringLiteral("actCommand_2001"))->trigger(); },
    };
    const char *names[] = {"Enter", "double click", "menu bar"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // Cleared before each way, so that a window from the previous way cannot satisfy the
        // check.
        TfrmHostProbe::last = nullptr;
        ways[i]();
        ASSERT_TRUE(TfrmHostProbe::last);
        EXPECT_EQ(TfrmHostProbe::last->param(), QStringLiteral("201"));
        EXPECT_FALSE(TfrmHostProbe::last->usable("m_LBAudit"));
        TfrmHostProbe::last->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A folder opens nothing.
    TfrmHostProbe::last = nullptr;
    tree->setCurrentItem(folder);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(TfrmHostProbe::last.isNull());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The right to a command needs the whole path: system, folder and item, each granted to the user
// or to an enabled role. In the second case item 3002 opens the same window class through command
// 202, yet 201 stays refused, so the right belongs to the command and not to the class.
TEST_P(OpenerTest, OnlyACommandHeldOnAGrantedMenuItemOpens)
{
    struct Case
    {
        const char *name;
        QString user;
        QList<std::pair<QString, int>> grants; // grant table, id (the user or role 2 is the subject)
        bool opens;
    };
    const Case cases[] = {
        {"item and folder in a granted system", QStringLiteral("30011"),
         {{"emp_nav", 3}, {"emp_menu", 3000}, {"emp_menu", 3001}}, true},
        {"another item of the folder only", QStringLiteral("30012"),
         {{"emp_nav", 3}, {"emp_menu", 3000}, {"emp_menu", 3002}}, false},
        {"system not granted", QStringLiteral("30013"), {{"emp_menu", 3000}, {"emp_menu", 3001}}, false},
        {"folder not granted", QStringLiteral("30014"), {{"emp_nav", 3}, {"emp_menu", 3001}}, false},
        {"through a disabled role only", QStringLiteral("30015"),
         {{"emp_role", 2}, {"role_nav", 3}, {"role_menu", 3000}, {"role_menu", 3001}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addUser(db(), c.user, QStringLiteral("试用"));
        for (const auto &[table, id] : c.grants) {
            // Tables named role_ take role 2 as their subject, the others the user. The row
            // {"emp_role", 2} is what ties the user to that role.
            const QVariant subject = table.startsWith(QLatin1String("role_")) ? QVariant(2) : QVariant(c.user);
            grant(db(), table, subject, id);
        }
        const UserGrants grants(db(), StaffUser{c.user, QStringLiteral("试用")});
        const InstalledGrants installed(grants);
        boxes.clear();
        TfrmHostProbe::last = nullptr;
        EXPECT_EQ(CommandOpener(db(), grants).open(201), c.opens);
        EXPECT_EQ(!TfrmHostProbe::last.isNull(), c.opens);
        EXPECT_EQ(boxes.texts(), c.opens ? QStringList() : QStringList{QStringLiteral("没有使用此功能的权限！")});
        // Closed inside the loop, while the grants and provider of this case still exist.
        closeEveryWindow();
        // Each case has its own user, but role 2 is shared, so its rows are removed before another
        // case could inherit them.
        Sql::exec(db(), QStringLiteral("delete from zu_role_nav where role_id = 2"));
        Sql::exec(db(), QStringLiteral("delete from zu_role_menu where role_id = 2"));
    }
}

TEST_P(OpenerTest, AnItemStillOnScreenOpensNothingOnceItsGrantIsGone)
{
    TfrmMain main(db(), clerk);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QAction *action = main.findChild<QAction *>(QStringLiteral("actCommand_3001"));
    ASSERT_TRUE(action);
    // The main window has already built its action from the old grants. The refusal shows that the
    // right is checked again when the command is opened, not only when the menu is drawn.
    Sql::exec(db(), QStringLiteral("delete from zu_role_menu where menu_id = 3001"));
    action->trigger();
    EXPECT_TRUE(TfrmHostProbe::last.isNull());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("没有使用此功能的权限！")});
}

// TEST_P bodies run only once they are instantiated, here per database backend. The moc include
// after it is needed because a Q_OBJECT class is declared in a .cpp.
ZU_INSTANTIATE_BACKENDS(OpenerTest);

#include "tst_opener.moc"
