#pragma once

#include "host/UserGrants.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

class QWidget;

// Opens the window of a command the user holds on a granted menu item (UserGrants::holdsCommand),
// as its zu_command row says: the class named by from_class,
// created through the class registry, given the user's button codes for that class (a TfrmBase)
// and shown through myShowWin with is_modal and the command id. A window of another kind is shown
// as it is. Whatever goes wrong is shown in a box; nothing leaves open().
class CommandOpener
{
public:
    struct Command
    {
        int id = 0;
        QString name;
        QString fromClass;
        QString fromParams;
        bool modal = false;
    };

    CommandOpener(const QSqlDatabase &db, const UserGrants &grants);

    // The command in use of that id, if any. Throws AppError on a database failure.
    std::optional<Command> command(int commandId) const;
    // Returns whether a window was shown (for a modal one: has been shown and is gone).
    bool open(int commandId, QWidget *boxParent = nullptr) const;

private:
    void show(const Command &command, QWidget *window) const;

    QSqlDatabase m_db;
    const UserGrants &m_grants;
};
