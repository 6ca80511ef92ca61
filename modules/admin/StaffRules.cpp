/*
 * Decides from the two user codes alone whether an action on an account is refused, and with which
 * message.
 */
#include "modules/admin/StaffRules.h"

namespace {
bool same(const QString &a, const QString &b)
{
    // An empty code matches nothing, so two missing codes do not pass for the same user.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

bool StaffRules::isAdministrator(const QString &empCode)
{
    return empCode.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

QString StaffRules::refuseDelete(const QString &empCode, const QString &loggedIn)
{
    // Tested first, so an administrator deleting their own account gets the administrator message.
    if (isAdministrator(empCode))
        return adminDelete;
    return same(empCode, loggedIn) ? selfDelete : QString();
}

QString StaffRules::refuseLeave(const QString &empCode, const QString &loggedIn)
{
    if (isAdministrator(empCode))
        return adminLeave;
    return same(empCode, loggedIn) ? selfLeave : QString();
}

QString StaffRules::refuseClearPassword(const QString &empCode, const QString &loggedIn)
{
    return same(empCode, loggedIn) || isAdministrator(loggedIn) ? QString() : othersPassword;
}

QString StaffRules::userCode(int number)
{
    // 42 becomes 00042, and 123456 stays as it is.
    return QString::number(number).rightJustified(5, QLatin1Char('0'));
}
