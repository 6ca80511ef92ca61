#pragma once

#include "db/DbConfig.h"

#include <QSqlDatabase>
#include <QString>

class PackageLoader;
class QWidget;

// The steps the client takes before anyone logs in: the settings files, the database, the
// packages, and the commands of their windows. Each step reports its own failures in a box.
class HostStartup
{
public:
    static inline const QString connectionName = QStringLiteral("trelmo_start");

    // Makes sure Install.ini exists and reads [DB] of Config.ini (an empty section means the
    // embedded database). A password that cannot be deciphered is reported and left empty.
    static DbConfig databaseSettings(QWidget *boxParent = nullptr);

    // Opens the database (creating the embedded file and bringing the schema up to date).
    // On failure shows the reason and offers to start connset from the program directory;
    // returns an invalid connection then.
    static QSqlDatabase connect(const DbConfig &config, QWidget *boxParent = nullptr);

    // Loads every package of the program directory; the ones that fail are listed in one box.
    static void loadPackages(PackageLoader &loader, const QString &dir = {}, QWidget *boxParent = nullptr);

    // Gives every registered window a command and a menu item; a failure is shown and the
    // client goes on with the commands it has.
    static void syncCommands(const QSqlDatabase &db, const PackageLoader &loader,
                             QWidget *boxParent = nullptr);
};
