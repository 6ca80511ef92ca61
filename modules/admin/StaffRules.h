#pragma once

#include "modules/admin/zupower_global.h"

#include <QString>

// What the user window may not do to an account, so that nobody locks the administration out:
// each check gives the refusal's text, empty when the change may go ahead.
class ZUPOWER_EXPORT StaffRules
{
public:
    static inline const QString adminDelete = QStringLiteral("【系统管理员】帐户不允许删除!");
    static inline const QString selfDelete = QStringLiteral("当前登录的用户不允许删除!");
    static inline const QString adminLeave = QStringLiteral("【系统管理员】帐户不允许设为离职!");
    static inline const QString selfLeave = QStringLiteral("当前登录的用户不允许设为离职!");
    // Whoever resets a password learns the one-time password that replaces it: only the
    // administrator may do that to another user's account.
    static inline const QString othersPassword =
        QStringLiteral("只有【系统管理员】可以清空其他用户的密码!");

    static bool isAdministrator(const QString &empCode);
    static QString refuseDelete(const QString &empCode, const QString &loggedIn);
    static QString refuseLeave(const QString &empCode, const QString &loggedIn);
    static QString refuseClearPassword(const QString &empCode, const QString &loggedIn);

    // A user code from the counter: five digits, zero-padded; more digits are kept.
    static QString userCode(int number);
};
