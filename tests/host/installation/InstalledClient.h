#pragma once

#include "host/StaffUser.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class PackageLoader;
class QDialog;
class QWidget;

// The client as an installation runs it: the packages of the program folder, the commands and the
// menu the client makes at its start, users and roles as the administrator's windows write them,
// the login, and a person's clicks.
namespace InstalledClient {

// The packages of the program folder, loaded once for the whole test program (a package stays
// resident after its unload and is not initialised twice) as the client loads them at its start.
const PackageLoader &packages();

// The start of the client on that database: the packages' commands and the menu of system 1.
void start(const QSqlDatabase &db);

// The command of the class and the menu item that opens it (0 when there is none).
int commandOf(const QSqlDatabase &db, const QString &className);
int menuItemOf(const QSqlDatabase &db, const QString &className);

// A role holding system 1 and the menu items (with their folders) of these classes.
void addRole(const QSqlDatabase &db, int roleId, const QString &name, const QStringList &classes);
// The role holds the buttons of the class in use, all but the ones left out.
void grantButtons(const QSqlDatabase &db, int roleId, const QString &className,
                  const QStringList &leftOut = {});
// A user with that password in the role.
void addUser(const QSqlDatabase &db, const QString &code, const QString &name, const QString &password,
             int roleId);

// Logs in through the login window, typing code and password; an empty user when it was refused.
StaffUser logIn(const QSqlDatabase &db, const QString &code, const QString &password);

// The visible top-level window of that object name, or nullptr.
QWidget *visibleWindow(const QString &objectName);
// Whether the named button of the window can be seen and pressed.
bool usable(const QWidget *window, const QString &button);
// Presses the named button with the mouse, as a person does; fails when it is hidden or disabled.
void press(QWidget *window, const QString &button);
// Runs body on the next modal dialog of that object name once it is shown; fails the test when
// none comes within five seconds (and then rejects whatever modal window is open, so that no test
// hangs). The dialog is rejected afterwards if the body left it open.
void whenModal(const QString &objectName, std::function<void(QDialog *)> body);
// Closes every top-level window and lets those that free themselves go.
void closeEveryWindow();

} // namespace InstalledClient
