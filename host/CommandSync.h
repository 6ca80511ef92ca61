#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

class PackageLoader;

// Keeps every window a menu opens reachable on a fresh database: a registered window class of that
// use (ClassRegistry::Use::Menu) that no zu_command row names gets a command (in the library of
// its package) and an item in the system "系统" (nav 1), in a folder per package, in the order of
// MenuOrder. Dialogs that other windows open get none. Rows that exist are never changed, so the
// administrator's commands and menus stay as they were edited.
class CommandSync
{
public:
    struct Window
    {
        QString className;
        QString caption; // the registry's caption; the class name when empty
        QString package; // "zuBIM70"; empty when the class came with no package
    };

    static constexpr int systemNavId = 1;
    static inline const QString systemNavName = QStringLiteral("系统");

    explicit CommandSync(const QSqlDatabase &db);

    // The registered window classes, each with the package the loader counted it for.
    static QList<Window> registeredWindows(const PackageLoader &loader);

    // Adds what is missing in one transaction; returns the new command ids. Throws AppError.
    QList<int> run(const QList<Window> &windows);

private:
    QList<int> runOnce(const QList<Window> &windows);

    QSqlDatabase m_db;
};
