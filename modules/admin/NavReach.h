#pragma once

#include "modules/admin/zupower_global.h"

#include <QSqlDatabase>
#include <QString>

// Keeps the navigation editable: the systems window must stay reachable from some menu item of a
// system in use. A change that takes away the last such item is refused (when there was one
// before: a database whose menus never offered the window is not this change's doing).
class ZUPOWER_EXPORT NavReach
{
public:
    static inline const QString navClass = QStringLiteral("TfrmNav");
    static inline const QString refusal =
        QStringLiteral("保存后将没有任何菜单项可以打开【系统菜单定义】，操作被取消！");

    // How many menu items of systems in use open the systems window.
    static int itemsOpeningNav(const QSqlDatabase &db);
    // Throws AppError(refusal) when there were some before and there are none now.
    static void check(const QSqlDatabase &db, int itemsBefore);
};
