/*
 * Compares the window classes known to the registry with those named in zu_command and writes
 * commands and menu items for the difference. registeredWindows() builds the list once the
 * packages are loaded; run() hands it to runOnce(), which does its reading and writing in one
 * transaction. There the missing classes are sorted first, then their commands are inserted, and
 * only then the menu items, so the ids of both follow the sorted order. A class found in
 * zu_command is skipped on later runs, even if it has no menu item.
 */
#include "host/CommandSync.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/PackageLoader.h"
#include "host/MenuOrder.h"
#include "host/PackageCatalog.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// There is no filter on state: a command taken out of use still counts as known and is not added
// again.
const QString commandClassesSql = QStringLiteral("select from_class from zu_command");
const QString highestCommandSql = QStringLiteral("select coalesce(max(command_id), 0) from zu_command");
const QString insertCommandSql = QStringLiteral(
    "insert into zu_command"
    " (lib_id, command_id, command_name, from_class, from_params, is_modal, command_type, state)"
    " values (:lib_id, :command_id, :command_name, :from_class, '', 0, 0, 0)");
const QString navExistsSql = QStringLiteral("select 1 from zu_nav where nav_id = :nav_id");
const QString insertNavSql = QStringLiteral(
    "insert into zu_nav (nav_id, nav_name, nav_img, memo, state) values (:nav_id, :nav_name, '', '', 0)");
// Item ids of a system lie in nav_id * 1000 ... nav_id * 1000 + 999, whichever system holds them.
// A grant row may still name an item that was deleted: a new item must not inherit it.
const QString highestMenuSql = QStringLiteral(
    "select max(menu_id) from (select menu_id from zu_menu union all select menu_id from zu_emp_menu"
    " union all select menu_id from zu_role_menu) ids where menu_id >= :first_id and menu_id <= :last_id");
const QString findFolderSql =
    QStringLiteral("select menu_id from zu_menu where nav_id = :nav_id and parent_id = 0 and command_id = 0"
                   " and menu_name = :menu_name order by menu_id");
const QString insertMenuSql =
    QStringLiteral("insert into zu_menu (nav_id, menu_id, parent_id, menu_name, command_id, state)"
                   " values (:nav_id, :menu_id, :parent_id, :menu_name, :command_id, 0)");

// Hands out the item ids of one system; nothing more is added once its thousand ids are used.
class MenuIds
{
public:
    // For nav 1 the range is 1000 to 1999. With no id used yet the first is 1000; with 1004 as the
    // highest it is 1005, and gaps below are not filled.
    MenuIds(const QSqlDatabase &db, int navId)
        : m_last(navId * 1000 + 999)
    {
        const QVariant highest =
            Sql::scalar(db, highestMenuSql,
                        {{QStringLiteral("first_id"), navId * 1000}, {QStringLiteral("last_id"), m_last}});
        m_next = highest.isNull() ? navId * 1000 : highest.toInt() + 1;
    }
    bool available(int count) const { return m_next + count - 1 <= m_last; }
    // Does not check the range itself; ask available() first.
    int take() { return m_next++; }

private:
    int m_last;
    int m_next;
};

} // namespace

CommandSync::CommandSync(const QSqlDatabase &db)
    : m_db(db)
{}

QList<CommandSync::Window> CommandSync::registeredWindows(const PackageLoader &loader)
{
    QHash<QString, QString> packageOf; // lower-case class name
    // When two packages name the same class, in whatever letter case, the one that comes later in
    // this list wins.
    for (const QString &file : loader.loadedFiles()) {
        const QString package = PackageCatalog::packageName(file);
        for (const QString &name : loader.classesOf(file))
            packageOf.insert(name.toLower(), package);
    }
    QList<Window> windows;
    for (const ClassRegistry::Entry &entry : ClassRegistry::instance().entries()) {
        if (!entry.ownCommand())
            continue; // a dialog, or opened only through the commands made for it
        windows.append({entry.className, entry.caption, packageOf.value(entry.className.toLower())});
    }
    return windows;
}

QList<int> CommandSync::run(const QList<Window> &windows)
{
    // Any AppError leads to the second pass, not just a clash of ids. An error in that pass goes
    // to the caller.
    try {
        return runOnce(windows);
    } catch (const AppError &) {
        // Another client starting at the same moment may have taken the same ids; its rows are
        // there now, so a second pass adds only what is still missing.
        return runOnce(windows);
    }
}

QList<int> CommandSync::runOnce(const QList<Window> &windows)
{
    DbTransaction transaction(m_db);

    QSet<QString> known;
    QSqlQuery classes = Sql::exec(m_db, commandClassesSql);
    while (classes.next())
        known.insert(Sql::value(classes, 0).toString().trimmed().toLower());

    QList<Window> missing;
    for (const Window &window : windows) {
        const QString key = window.className.toLower();
        if (!window.className.isEmpty() && !known.contains(key)) {
            missing.append(window);
            // Adding the key at once also drops a second entry of the same class in the list, even
            // one spelled in other letter case.
            known.insert(key);
        }
    }
    if (missing.isEmpty()) {
        transaction.commit();
        return {};
    }
    // Commands and items in the order the staff work; the ids follow that order as well.
    std::stable_sort(missing.begin(), missing.end(), [](const Window &a, const Window &b) {
        const std::pair<int, int> placeA = MenuOrder::place(a.package, a.className);
        const std::pair<int, int> placeB = MenuOrder::place(b.package, b.className);
        // Pairs compare by their first number, then by the second: (1, 9) comes before (2, 0). The
        // class name settles equal places, so the order does not depend on how the registry lists
        // them.
        if (placeA != placeB)
            return placeA < placeB;
        return a.className.compare(b.className, Qt::CaseInsensitive) < 0;
    });

    // An empty zu_command gives 0, so the first command gets id 1.
    int nextCommand = Sql::scalar(m_db, highestCommandSql).toInt() + 1;
    SqlStatement insertCommand(m_db, insertCommandSql);
    QList<int> added;
    QHash<int, QString> packageOfCommand;
    QHash<int, QString> nameOfCommand;
    for (const Window &window : std::as_const(missing)) {
        const PackageCatalog::Package package = PackageCatalog::package(window.package);
        const QString name =
            window.caption.trimmed().isEmpty() ? window.className : window.caption.trimmed();
        const int commandId = nextCommand++;
        insertCommand.exec({{QStringLiteral("lib_id"), package.libId},
                            {QStringLiteral("command_id"), commandId},
                            {QStringLiteral("command_name"), name},
                            {QStringLiteral("from_class"), window.className}});
        added.append(commandId);
        packageOfCommand.insert(commandId, window.package);
        nameOfCommand.insert(commandId, name);
    }

    if (!Sql::exists(m_db, navExistsSql, {{QStringLiteral("nav_id"), systemNavId}})) {
        Sql::exec(m_db, insertNavSql,
                  {{QStringLiteral("nav_id"), systemNavId}, {QStringLiteral("nav_name"), systemNavName}});
    }
    MenuIds ids(m_db, systemNavId);
    SqlStatement insertMenu(m_db, insertMenuSql);
    QHash<QString, int> folders; // folder name -> menu id
    // Folders and window items go through the same insert: a folder has parent 0 and command 0,
    // which is what findFolderSql looks for on a later run.
    const auto addItem = [&](int parentId, const QString &name, int commandId) {
        const int menuId = ids.take();
        insertMenu.exec({{QStringLiteral("nav_id"), systemNavId},
                         {QStringLiteral("menu_id"), menuId},
                         {QStringLiteral("parent_id"), parentId},
                         {QStringLiteral("menu_name"), name},
                         {QStringLiteral("command_id"), commandId}});
        return menuId;
    };
    for (int commandId : std::as_const(added)) {
        const QString folder = PackageCatalog::package(packageOfCommand.value(commandId)).folder;
        // -1 means the folder has not been looked up in this run; after that the hash answers
        // without a query.
        int folderId = folders.value(folder, -1);
        if (folderId < 0) {
            const QVariant existing = Sql::scalar(
                m_db, findFolderSql,
                {{QStringLiteral("nav_id"), systemNavId}, {QStringLiteral("menu_name"), folder}});
            if (!existing.isNull()) {
                folderId = existing.toInt();
            } else {
                // Room for two is asked because a new folder needs an item in it: with only 1999
                // left, 1999 + 2 - 1 = 2000 is past the end and no empty folder is made.
                if (!ids.available(2))
                    break;
                folderId = addItem(0, folder, 0);
            }
            folders.insert(folder, folderId);
        }
        // A full system keeps its items; the command still exists for the menu editor.
        if (!ids.available(1))
            break;
        addItem(folderId, nameOfCommand.value(commandId), commandId);
    }
    // Reached after a break as well, so the commands are kept and their ids returned even where no
    // item could be added.
    transaction.commit();
    return added;
}
