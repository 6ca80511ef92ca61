#pragma once

#include <QStringList>

// The updater runs only for its caller, which passes the launch word as the first argument.
class AutopatchLaunch
{
public:
    // arguments as QCoreApplication::arguments() gives them (the program first). An empty launch
    // word matches nothing, not even an empty argument.
    static bool accepts(const QStringList &arguments, const QString &launchWord);
};
