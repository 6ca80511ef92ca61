#pragma once

#include <QString>
#include <QStringList>

// What the host knows of the packages of the installation: the order they load in (a package
// after the packages it links, so that each window class is counted with the package that holds
// it), the command library their windows belong to and the menu folder that lists them.
class PackageCatalog
{
public:
    struct Package
    {
        QString name;   // "zuBIM70"
        int libId = 0;  // zu_lib
        QString folder; // menu folder of the system "系统"
    };

    static constexpr int otherLibId = 9;
    static inline const QString otherFolder = QStringLiteral("其他");

    // "zuBIM70" for ".../libzuBIM70.so"; empty for an empty path.
    static QString packageName(const QString &file);
    // The known package of that name, or one in the library "其他" folded under its own name
    // (under "其他" when the name is empty: a class that came with no package).
    static Package package(const QString &name);
    // The files in loading order: known packages first in their order, then the rest by name.
    static QStringList loadingOrder(const QStringList &files);
};
