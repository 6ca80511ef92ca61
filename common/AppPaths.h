#pragma once

#include <QString>

// The program directory: where the programs, the packages, Config.ini and Install.ini lie.
// Tests point it at a temporary folder.
class AppPaths
{
public:
    // With a trailing separator.
    static QString programDir();
    static void setProgramDir(const QString &dir);
    static QString configIni() { return programDir() + QStringLiteral("Config.ini"); }
    static QString installIni() { return programDir() + QStringLiteral("Install.ini"); }
};
