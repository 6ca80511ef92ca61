// Trelmo: the shop's client. Connects to the database, loads the packages, lets a user log in and
// opens the windows of the commands in the user's menus.
#include "framework/PackageLoader.h"
#include "framework/Session.h"
#include "host/HostStartup.h"
#include "host/ufrmLogin.h"
#include "host/ufrmMain.h"

#include "common/QtTranslations.h"
#include "common/ClientFont.h"
#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/Database.h"

#include <QApplication>
#include <QPointer>

#include <optional>

namespace {

// Connects, loads the packages and lets a user log in. Returns the exit code when the client
// goes no further.
std::optional<int> logIn(const DbConfig &config, PackageLoader &loader, StaffUser *user)
{
    const QSqlDatabase db = HostStartup::connect(config);
    if (!db.isValid())
        return 1;

    HostStartup::loadPackages(loader);
    HostStartup::syncCommands(db, loader);

    TfrmLogin login(db);
    if (login.exec() != QDialog::Accepted)
        return 0;
    *user = login.user();
    return std::nullopt;
}

int run(QApplication &app, PackageLoader &loader)
{
    const DbConfig config = HostStartup::databaseSettings();
    StaffUser user;
    const std::optional<int> ended = logIn(config, loader, &user);
    Database::close(HostStartup::connectionName);
    if (ended)
        return *ended;

    // The packages' windows work on the session's connection and on "dbconn".
    try {
        Session::open(config, user.code, user.name);
    } catch (const AppError &error) {
        MessageBox::error(nullptr, QStringLiteral("连接数据库失败：%1").arg(error.message()));
        return 1;
    }
    TfrmMain main(Session::database(), user);
    main.show();
    QApplication::setQuitOnLastWindowClosed(true);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtTranslations::install();
    QApplication::setApplicationName(QStringLiteral("Trelmo"));
    // The boxes and the login come and go before the main window exists.
    QApplication::setQuitOnLastWindowClosed(false);
    ClientFont::apply();

    PackageLoader loader;
    const int result = run(app, loader);
    // No window of a package may outlive it: closed ones are freed now, hidden ones with them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget())
            windows.append(window);
    }
    for (const QPointer<QWidget> &window : std::as_const(windows))
        delete window.data();
    Session::close();
    loader.unloadAll();
    return result;
}
