/*
 * Resolves the program directory from a process-wide override, or from the application's own
 * directory when none is set.
 */
#include "common/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString overriddenDir;
}

QString AppPaths::programDir()
{
    QString dir = overriddenDir.isEmpty() ? QCoreApplication::applicationDirPath() : overriddenDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

void AppPaths::setProgramDir(const QString &dir)
{
    // An empty dir removes the override.
    overriddenDir = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}
