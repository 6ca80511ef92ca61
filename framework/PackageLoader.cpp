/*
 * Finds package libraries, loads them one at a time and remembers which classes each brought into
 * the ClassRegistry. loadDirectory lists the files with packageFiles and hands them to load, which
 * compares the registered names before and after each library. Loaded packages are kept in load
 * order, which unloadAll follows backwards; failures are collected apart for the report.
 */
#include "framework/PackageLoader.h"

#include "common/AppPaths.h"
#include "framework/ClassRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSet>

#include <exception>

namespace {

// Linked by the programs and by every package; they carry no window classes of their own.
const QStringList &notPackages()
{
    static const QStringList names = {QStringLiteral("libzuBaseD70.so"), QStringLiteral("libzucommon.so")};
    return names;
}

} // namespace

PackageLoader::PackageLoader() = default;

// Defined here because the header only declares QLibrary, and destroying a unique_ptr to it needs
// the complete type.
PackageLoader::~PackageLoader() = default;

QStringList PackageLoader::packageFiles(const QString &dir)
{
    const QDir folder(dir);
    QStringList files;
    const QStringList names = folder.entryList({QStringLiteral("libzu*.so")},
                                               QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString &name : names) {
        if (!notPackages().contains(name))
            files.append(folder.absoluteFilePath(name));
    }
    return files;
}

int PackageLoader::loadDirectory(const QString &dir)
{
    return load(packageFiles(dir.isEmpty() ? AppPaths::programDir() : dir));
}

int PackageLoader::load(const QStringList &files)
{
    int loaded = 0;
    for (const QString &file : files) {
        // The absolute path identifies a package. classesOf builds it the same way, so a relative
        // and an absolute spelling of one file match.
        const QString path = QFileInfo(file).absoluteFilePath();
        if (loadedFiles().contains(path))
            continue;
        try {
            auto library = std::make_unique<QLibrary>(path);
            library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
            // Must be read before load(), as the library's classes register while it runs.
            const QStringList before = ClassRegistry::instance().classNames();
            if (!library->load()) {
                m_failures.append({path, library->errorString()});
                // The file does not count as loaded, so a later call tries it again and may record
                // another failure.
                continue;
            }
            // With A and B registered before and A, B and C after, only C is credited to this
            // package.
            const QSet<QString> known(before.cbegin(), before.cend());
            QStringList added;
            for (const QString &name : ClassRegistry::instance().classNames()) {
                if (!known.contains(name))
                    added.append(name);
            }
            m_packages.push_back({path, std::move(library), added});
            ++loaded;
        } catch (const std::exception &error) {
            m_failures.append({path, QString::fromLocal8Bit(error.what())});
        }
    }
    return loaded;
}

QStringList PackageLoader::loadedFiles() const
{
    QStringList files;
    for (const Package &package : m_packages)
        files.append(package.file);
    return files;
}

QStringList PackageLoader::classesOf(const QString &file) const
{
    const QString path = QFileInfo(file).absoluteFilePath();
    for (const Package &package : m_packages) {
        if (package.file == path)
            return package.classes;
    }
    return {};
}

QString PackageLoader::failureReport() const
{
    QStringList lines;
    for (const Failure &failure : m_failures)
        lines.append(QFileInfo(failure.file).fileName() + QStringLiteral(": ") + failure.error);
    return lines.join(QLatin1Char('\n'));
}

void PackageLoader::unloadAll()
{
    // The last package goes first, so one loaded later is gone before those it may depend on.
    while (!m_packages.empty()) {
        Package &package = m_packages.back();
        package.library->unload();
        // A library the system keeps resident has not run its destructors: its classes go anyway,
        // as their factories must not outlive the package.
        for (const QString &name : std::as_const(package.classes))
            ClassRegistry::instance().remove(name);
        // This ends the life of the package reference, so its class names must be removed from the
        // registry before.
        m_packages.pop_back();
    }
}
