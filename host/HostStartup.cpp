/*
 * Runs the client's start-up steps, which build on each other: the settings feed connect(), and
 * its connection and the loaded packages feed syncCommands(). The packages must be loaded before
 * the sync, because it lists the window classes from the loader and the registry. Problems are
 * shown in boxes; the caller learns of a failed connection from the invalid QSqlDatabase.
 */
#include "host/HostStartup.h"

#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "common/MessageBox.h"
#include "db/Database.h"
#include "framework/GuardedCall.h"
#include "framework/PackageLoader.h"
#include "host/CommandSync.h"
#include "host/PackageCatalog.h"

#include <QFileInfo>
#include <QProcess>

DbConfig HostStartup::databaseSettings(QWidget *boxParent)
{
    const InstallSettings install = InstallSettings::current();
    QStringList warnings;
    DbConfig config = DbConfig::fromIni(IniFile(AppPaths::configIni()), install.rc4Key(), &warnings);
    // Warnings do not stop the start: they are collected for one box and the settings are returned
    // all the same.
    if (!warnings.isEmpty())
        MessageBox::error(boxParent, warnings.join(QLatin1Char('\n')));
    return config;
}

QSqlDatabase HostStartup::connect(const DbConfig &config, QWidget *boxParent)
{
    try {
        return Database::open(config, connectionName, Database::Mode::CreateAndMigrate);
    } catch (const AppError &error) {
        QString message = error.message();
        // An empty password must not reach replace(): Qt would insert the stars around every
        // character of the message.
        if (!config.password.isEmpty())
            message.replace(config.password, QStringLiteral("******"));
        MessageBox::error(boxParent, QStringLiteral("连接数据库失败：%1").arg(message));
    }
    const QString connset = AppPaths::programDir() + QStringLiteral("connset");
    if (QFileInfo(connset).isFile() &&
        MessageBox::question(boxParent, QStringLiteral("是否运行数据库连接设置程序？"))) {
        if (!QProcess::startDetached(connset, {}, AppPaths::programDir()))
            MessageBox::error(boxParent, QStringLiteral("无法启动 %1").arg(connset));
    }
    // This attempt has failed even when connset was started, so the caller still gets an invalid
    // connection.
    return {};
}

void HostStartup::loadPackages(PackageLoader &loader, const QString &dir, QWidget *boxParent)
{
    const QString folder = dir.isEmpty() ? AppPaths::programDir() : dir;
    loader.load(PackageCatalog::loadingOrder(PackageLoader::packageFiles(folder)));
    const QString report = loader.failureReport();
    if (!report.isEmpty())
        MessageBox::error(boxParent, QStringLiteral("以下模块没有加载：\n%1").arg(report));
}

void HostStartup::syncCommands(const QSqlDatabase &db, const PackageLoader &loader, QWidget *boxParent)
{
    guardedCall(boxParent, [&] {
        try {
            CommandSync(db).run(CommandSync::registeredWindows(loader));
        } catch (const AppError &error) {
            throw AppError(QStringLiteral("登记窗口命令失败：%1").arg(error.message()));
        }
    });
}
