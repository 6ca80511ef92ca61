#pragma once

#include "framework/zubase_global.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLibrary;

// Loads the packages of the installation: every shared library named libzu*.so in a folder,
// except the framework itself and the common library, which the programs link. A package that
// cannot be loaded (missing file, unresolved symbol, not a library) is recorded and the others
// are loaded all the same; nothing here throws. Every symbol of a package is resolved when it
// loads, so a package missing a symbol fails here rather than at its first call.
//
// The window classes that appear in the registry while a package loads are counted as that
// package's (a package that another one links is loaded with it and counted with it).
// unloadAll() removes them from the registry, also where the system keeps a library in memory.
// Windows of a package must be gone before it is unloaded. The loader's end unloads nothing.
// The system keeps a library with unique symbols resident after its unload (any package with a
// Q_OBJECT class is one); such a package is not initialised again by a later load in the same
// process, so the host loads its packages once, at start, and unloads them at exit.
class ZUBASE_EXPORT PackageLoader
{
public:
    struct Failure
    {
        QString file;
        QString error;
    };

    PackageLoader();
    ~PackageLoader();
    PackageLoader(const PackageLoader &) = delete;
    PackageLoader &operator=(const PackageLoader &) = delete;

    // The package files of a folder, as absolute paths in name order.
    static QStringList packageFiles(const QString &dir);

    // Loads every package of the folder (the program directory when empty); returns how many
    // loaded now.
    int loadDirectory(const QString &dir = {});
    // Loads these files in this order, skipping any already loaded; returns how many loaded now.
    int load(const QStringList &files);

    QStringList loadedFiles() const;
    QStringList classesOf(const QString &file) const;
    const QList<Failure> &failures() const { return m_failures; }
    // Every failure of the loads so far, one line each; empty when there was none.
    QString failureReport() const;

    // Unloads the packages in the reverse order of loading and unregisters their classes.
    void unloadAll();

private:
    struct Package
    {
        QString file;
        std::unique_ptr<QLibrary> library;
        QStringList classes;
    };
    std::vector<Package> m_packages;
    QList<Failure> m_failures;
};
