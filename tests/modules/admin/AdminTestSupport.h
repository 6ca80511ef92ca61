#pragma once

#include "HostTestSupport.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "framework/Session.h"
#include "modules/admin/MenuTree.h"

#include <QSqlRecord>
#include <QTreeWidget>

namespace AdminTest {

// A tree as one line: "title" for a command item ("#id" appended), "title[children]" for a folder.
inline QString render(const QTreeWidgetItem *node)
{
    QString text = MenuTree::isFolder(node) ? MenuTree::title(node)
                                            : MenuTree::title(node) + QLatin1Char('#') +
                                                  QString::number(MenuTree::commandId(node));
    if (MenuTree::isFolder(node)) {
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children.append(render(node->child(i)));
        text += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return text;
}

inline QString render(const QTreeWidget &tree)
{
    QStringList parts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        parts.append(render(tree.topLevelItem(i)));
    return parts.join(QLatin1Char(','));
}

// The stored menu of a system as "menu_id:parent_id:command_id:name" lines in id order.
inline QStringList storedMenu(const QSqlDatabase &db, int navId)
{
    QSqlQuery query = Sql::exec(db,
                                QStringLiteral("select menu_id, parent_id, command_id, menu_name from zu_menu"
                                               " where nav_id = :nav order by menu_id"),
                                {{QStringLiteral("nav"), navId}});
    QStringList rows;
    while (query.next()) {
        rows.append(QStringLiteral("%1:%2:%3:%4")
                        .arg(Sql::value(query, 0).toInt())
                        .arg(Sql::value(query, 1).toInt())
                        .arg(Sql::value(query, 2).toInt())
                        .arg(Sql::value(query, 3).toString()));
    }
    return rows;
}

// Every row of a table, columns joined by ":" and rows sorted, for before/after comparisons.
inline QStringList rowsOf(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query = Sql::exec(db, QStringLiteral("select * from ") + table);
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values.append(Sql::value(query, i).toString());
        rows.append(values.join(QLatin1Char(':')));
    }
    rows.sort();
    return rows;
}

// A database test with the session open as a user (the administrator by default).
class SessionTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("admin"), QStringLiteral("系统管理员"));
    }
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }
    void loginAs(const QString &code, const QString &name)
    {
        Session::close();
        Session::open(database().config(), code, name);
    }
};

} // namespace AdminTest
