/*
 * Decides by an exact, case-sensitive comparison whether the updater may start.
 */
#include "AutopatchLaunch.h"

bool AutopatchLaunch::accepts(const QStringList &arguments, const QString &launchWord)
{
    return !launchWord.isEmpty() && arguments.size() >= 2 && arguments.at(1) == launchWord;
}
