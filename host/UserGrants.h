#pragma once

#include "host/NavMenu.h"
#include "host/StaffUser.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

// What one user may reach: the systems, menu items and buttons granted to the user directly and
// through every role of the user that is not disabled. The administrator is granted everything.
// A menu item shows when it is granted; a folder shows only when, besides, one of its items shows.
class UserGrants
{
public:
    UserGrants(const QSqlDatabase &db, const StaffUser &user);

    const StaffUser &user() const { return m_user; }

    // The systems in use that the user may open, in nav_id order, each with its visible menu.
    QList<NavSystem> systems() const;
    // The visible menu of one system (empty when nothing in it is granted).
    QList<MenuNode> menu(int navId) const;
    // Whether the user holds the command on a menu item the menu shows them (the administrator
    // holds every command).
    bool holdsCommand(int commandId) const;
    // The button codes granted for a window class (class names in any letter case), sorted.
    QStringList buttonCodes(const QString &fromClass) const;
    // The buttons of a window class that are under grants: its zu_buttons rows in use, sorted.
    QStringList buttonsInUse(const QString &fromClass) const;

private:
    QSet<int> grantedMenuIds() const;

    QSqlDatabase m_db;
    StaffUser m_user;
};
