/*
 * Turns the stored button grants of a window class into two sets, and skips both queries when the
 * user is the administrator.
 */
#include "host/UserGrantProvider.h"

ButtonGrants UserGrantProvider::grantsOf(const QString &className) const
{
    if (m_grants.user().isAdministrator())
        return ButtonGrants::everything();
    const QStringList inUse = m_grants.buttonsInUse(className);
    const QStringList granted = m_grants.buttonCodes(className);
    return ButtonGrants(QSet<QString>(inUse.cbegin(), inUse.cend()),
                        QSet<QString>(granted.cbegin(), granted.cend()));
}
