/*
 * Tests how windows known to the program become rows in the command table and items in the
 * system's menu. CommandSync::run takes a list of windows, adds what is absent and returns the new
 * command ids, while the fixture prints both tables as text for comparison. The tests cover a
 * fresh database, one an administrator has edited, a missing or full system and ids still held by
 * grants. The order in which packages load is tested too, without a database.
 */
#include "HostTestSupport.h"
#include "TestDatabase.h"

#include "framework/ClassRegistry.h"
#include "framework/PackageLoader.h"
#include "host/CommandSync.h"
#include "host/PackageCatalog.h"
#include "host/UserGrants.h"

#include <QSqlRecord>

using namespace HostTest;

namespace {

class SyncTest : public DatabaseTest
{
protected:
    // Every column of every command, one line per row in id order.
    QStringList commands()
    {
        // The columns are printed in this order, so in "1|1|商品资料|TfrmGoods||0|0|0" the empty place
        // is from_params and the last 0 is the state.
        QSqlQuery query = Sql::exec(db(), QStringLiteral("select command_id, lib_id, command_name,"
                                                         " from_class, from_params, is_modal, command_type,"
                                                         " state from zu_command order by command_id"));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values.append(Sql::value(query, i).toString());
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows;
    }
    QString systemMenu()
    {
        // Reads the menu as the administrator sees it and prints each folder with its items in
        // brackets.
        return render(
            UserGrants(db(), StaffUser{QStringLiteral("admin"), {}}).menu(CommandSync::systemNavId));
    }
    int count(const QString &sql) { return Sql::scalar(db(), sql).toInt(); }

    // Chosen to mix the cases: two windows of one package with another between them, one without a
    // caption, one from a package with no folder title of its own, and one from no package at all.
    const QList<CommandSync::Window> windows{
        {QStringLiteral("TfrmGoods"), QStringLiteral("商品资料"), QStringLiteral("zuBIM70")},
        {QStringLiteral("TfrmPicking"), QString(), QStringLiteral("zuPSM70")},
        {QStringLiteral("TfrmSupplier"), QStringLiteral("供应商"), QStringLiteral("zuBIM70")},
        {QStringLiteral("TfrmProbe"), QStringLiteral("探针"), QStringLiteral("zuTestPkg")},
        {QStringLiteral("TfrmLoose"), QStringLiteral("散件"), QString()},
    };
};

} // namespace

TEST_P(SyncTest, FreshDatabaseGetsACommandAndAMenuItemPerWindow)
{
    const QList<int> added = CommandSync(db()).run(windows);
    // The ids do not follow the input order: TfrmSupplier is third in the list but gets 2, because
    // it shares a folder with TfrmGoods, and TfrmPicking moves to 3. With no caption, TfrmPicking
    // is named after its class.
    EXPECT_EQ(added, (QList<int>{1, 2, 3, 4, 5}));
    // Numbered in the menu's order: by folder, and in a folder in the order the staff work.
    EXPECT_EQ(commands(), (QStringList{
                              QStringLiteral("1|1|商品资料|TfrmGoods||0|0|0"),
                              QStringLiteral("2|1|供应商|TfrmSupplier||0|0|0"),
                              QStringLiteral("3|4|TfrmPicking|TfrmPicking||0|0|0"),
                              QStringLiteral("4|9|探针|TfrmProbe||0|0|0"),
                              QStringLiteral("5|9|散件|TfrmLoose||0|0|0"),
                          }));
    EXPECT_EQ(systemMenu(),
              QStringLiteral("基础资料[商品资料,供应商],订单发货[TfrmPicking],zuTestPkg[探针],其他[散件]"));
    // Every item lies in the system's own id range, so the menu editor and the grants find them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from zu_menu where nav_id = 1"
                                   " and menu_id between 1000 and 1999")),
              9);
}

TEST_P(SyncTest, ExistingRowsAreNeverChanged)
{
    // The administrator renamed a command, moved it to another library and made it modal, and
    // built a folder of their own in the system.
    addCommand(db(), 40, QStringLiteral("商品档案"), QStringLiteral("tfrmgoods"), 1, 0, 5);
    exec(db(),
         QStringLiteral("update zu_command set from_params = 'x', command_type = 1 where command_id = 40"));
    addMenu(db(), 1, 1000, 0, QStringLiteral("基础资料"), 0);
    addMenu(db(), 1, 1001, 1000, QStringLiteral("商品档案"), 40);
    const QStringList before = commands();

    const QList<int> added = CommandSync(db()).run(windows);
    // New ids go on from the highest in use, 40, and TfrmGoods gets none.
    EXPECT_EQ(added, (QList<int>{41, 42, 43, 44}));
    QStringList after = commands();
    EXPECT_EQ(after.first(), before.first());
    EXPECT_EQ(after.first(), QStringLiteral("40|5|商品档案|tfrmgoods|x|1|1|0"));
    // The supplier joins the existing folder of that name instead of a second one being made.
    EXPECT_EQ(systemMenu(),
              QStringLiteral("基础资料[商品档案,供应商],订单发货[TfrmPicking],zuTestPkg[探针],其他[散件]"));

    // A second start finds nothing to add.
    EXPECT_TRUE(CommandSync(db()).run(windows).isEmpty());
    EXPECT_EQ(commands(), after);
    // Two rows were there before; one item joins the old folder, and three new folders bring one
    // item each: 2 + 1 + 6 = 9.
    EXPECT_EQ(count(QStringLiteral("select count(*) from zu_menu")), 9);
}

TEST_P(SyncTest, MissingSystemIsRecreatedAndAFullOneKeepsItsItems)
{
    exec(db(), QStringLiteral("delete from zu_nav where nav_id = 1"));
    // With the system's row deleted, the first run has to restore it before an item can hang under
    // it.
    CommandSync(db()).run({windows.first()});
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select nav_name from zu_nav where nav_id = 1")).toString(),
              QStringLiteral("系统"));

    // The system's thousand ids are used up: the commands still come, the menu stays as it is.
    addMenu(db(), 1, 1999, 0, QStringLiteral("最后一项"), 0);
    const int items = count(QStringLiteral("select count(*) from zu_menu"));
    const QList<int> added = CommandSync(db()).run(windows.mid(1));
    EXPECT_EQ(added.size(), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from zu_menu")), items);
    // No item may spill over to 2000, where the range of the next system begins.
    EXPECT_EQ(count(QStringLiteral("select max(menu_id) from zu_menu")), 1999);
}

TEST_P(SyncTest, RegisteredWindowsComeWithTheirCaptions)
{
    // The factories return null because only names and captions are read here; no window is
    // created.
    const WindowClassRegistration named(
        QStringLiteral("TfrmSyncNamed"), [] { return nullptr; }, QStringLiteral("有名字的窗口"));
    const WindowClassRegistration bare(QStringLiteral("TfrmSyncBare"), [] { return nullptr; });
    // A dialog that windows open by name is no command of its own.
    const WindowClassRegistration dialog(QStringLiteral("TfrmSyncDialog"), [] { return nullptr; },
                                         QStringLiteral("选择探针"), ClassRegistry::Use::OpenedByWindows);
    PackageLoader noPackages;
    QList<CommandSync::Window> found;
    // The registry is shared by the whole process, so windows registered elsewhere are filtered
    // out by prefix.
    for (const CommandSync::Window &window : CommandSync::registeredWindows(noPackages)) {
        if (window.className.startsWith(QLatin1String("TfrmSync")))
            found.append(window);
    }
    // Three classes are registered, but the dialog marked OpenedByWindows must not appear.
    ASSERT_EQ(found.size(), 2);
    CommandSync(db()).run(found);
    // Neither window belongs to a package, so both get library 9, and the one without a caption
    // goes by its class name.
    EXPECT_EQ(commands(), (QStringList{QStringLiteral("1|9|TfrmSyncBare|TfrmSyncBare||0|0|0"),
                                       QStringLiteral("2|9|有名字的窗口|TfrmSyncNamed||0|0|0")}));
}

TEST(PackageCatalog, PackagesLoadAfterThoseTheyLink)
{
    // Deliberately out of order. zuAaa is not among the packages with a fixed place, so it goes
    // last although it sorts first by name.
    const QStringList files{
        QStringLiteral("/p/libzuReportD70.so"), QStringLiteral("/p/libzuBIM70.so"),
        QStringLiteral("/p/libzuAaa.so"),       QStringLiteral("/p/libzuFindD70.so"),
        QStringLiteral("/p/libzuDDM70.so"),     QStringLiteral("/p/libzuBRM70.so"),
    };
    EXPECT_EQ(PackageCatalog::loadingOrder(files),
              (QStringList{QStringLiteral("/p/libzuFindD70.so"), QStringLiteral("/p/libzuDDM70.so"),
                           QStringLiteral("/p/libzuBIM70.so"), QStringLiteral("/p/libzuBRM70.so"),
                           QStringLiteral("/p/libzuReportD70.so"), QStringLiteral("/p/libzuAaa.so")}));
    // The directory, the lib prefix and the .so suffix are stripped.
    EXPECT_EQ(PackageCatalog::packageName(QStringLiteral("/p/libzuPSM70.so")), QStringLiteral("zuPSM70"));
    EXPECT_EQ(PackageCatalog::package(QStringLiteral("zuReportD70")).libId, 12);
}

// googletest joins instantiations and tests when the program starts, so the TEST_P after this line
// runs on the same backends.
ZU_INSTANTIATE_BACKENDS(SyncTest);

TEST_P(SyncTest, NewItemsNeverTakeAnIdThatAGrantStillNames)
{
    // Items 1000-1004 were deleted, but a user's and a role's grants still name 1003 and 1004:
    // a new item in their place would come with those grants.
    addUser(db(), QStringLiteral("20001"), QStringLiteral("钱七"));
    addRole(db(), 1, QStringLiteral("制单"), 0);
    exec(db(), QStringLiteral("insert into zu_emp_menu (emp_code, menu_id) values ('20001', 1003)"));
    exec(db(), QStringLiteral("insert into zu_role_menu (role_id, menu_id) values (1, 1004)"));
    // The menu is empty, so going by its items alone would give 1000. The user's grant raises that
    // to 1004 and the role's to 1005, so both grant tables have to be consulted.
    CommandSync(db()).run({windows.first()});
    EXPECT_EQ(count(QStringLiteral("select min(menu_id) from zu_menu where nav_id = 1")), 1005);
    EXPECT_EQ(count(QStringLiteral("select count(*) from zu_menu where menu_id in (1003, 1004)")), 0);
}
