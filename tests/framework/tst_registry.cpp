/*
 * Checks how window classes are registered by name, created on demand and listed, and how packages
 * loaded from a folder add and remove such classes. A WindowClassRegistration enters a factory in
 * the one ClassRegistry on construction and takes it out on destruction; PackageLoader gets the
 * same effect by loading and unloading shared libraries. The registry is shared by the whole
 * process, so the tests use class names of their own and keep registrations local.
 */
#include "framework/ClassRegistry.h"
#include "framework/IModuleForm.h"
#include "framework/PackageLoader.h"
#include "framework/ufrmBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

ClassRegistry &registry()
{
    return ClassRegistry::instance();
}

// Strips the folders but keeps the order, so comparisons with the result check the sequence as
// well.
QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

} // namespace

TEST(Registry, CreatesARegisteredClassByNameInAnyCase)
{
    WindowClassRegistration registration(QStringLiteral("TfrmRegProbe"), [] { return new TfrmBase; },
                                         QStringLiteral("登记探针"));
    ASSERT_TRUE(registration.isRegistered());
    // Starting with old text proves that a successful create() clears the error and does not just
    // leave it alone.
    QString error = QStringLiteral("stale");
    // The window comes without a parent, so the caller owns it and must delete it.
    std::unique_ptr<QWidget> window(registry().create(QStringLiteral("tfrmregprobe"), &error));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_NE(qobject_cast<IModuleForm *>(window.get()), nullptr);
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(registry().caption(QStringLiteral("TFRMREGPROBE")), QStringLiteral("登记探针"));
    EXPECT_TRUE(registry().classNames().contains(QStringLiteral("TfrmRegProbe")));
}

TEST(Registry, UnknownNameGivesNoWindowAndSaysWhy)
{
    QString error;
    EXPECT_EQ(registry().create(QStringLiteral("TfrmNowhere"), &error), nullptr);
    // The message has to name the class asked for.
    EXPECT_TRUE(error.contains(QStringLiteral("TfrmNowhere"))) << error.toStdString();
}

TEST(Registry, FactoryFailureGivesNoWindowAndItsMessage)
{
    // The return type is spelled out because a lambda that just throws would be deduced as void
    // and would not fit a factory returning a widget.
    WindowClassRegistration registration(QStringLiteral("TfrmThrows"), []() -> QWidget * {
        throw std::runtime_error("no session");
    });
    QString error;
    EXPECT_EQ(registry().create(QStringLiteral("TfrmThrows"), &error), nullptr);
    // The exception does not leave create(); its what() text becomes the error.
    EXPECT_EQ(error, QStringLiteral("no session"));
}

TEST(Registry, RegistrationLastsAsLongAsItsObject)
{
    {
        // The inner block ends the registration's life, and its destructor removes the name before
        // the check below.
        WindowClassRegistration registration(QStringLiteral("TfrmScoped"), [] { return new QWidget; });
        EXPECT_TRUE(registry().contains(QStringLiteral("TfrmScoped")));
    }
    EXPECT_FALSE(registry().contains(QStringLiteral("TfrmScoped")));
}

TEST(Registry, SecondClassOfTheSameNameIsRefusedAndLeavesTheFirstInPlace)
{
    WindowClassRegistration first(QStringLiteral("TfrmTwice"), [] { return new QWidget; },
                                  QStringLiteral("第一个"));
    {
        // The name differs from the first one in case alone, which still counts as the same class.
        WindowClassRegistration second(QStringLiteral("TFRMTWICE"), [] { return new QWidget; },
                                       QStringLiteral("第二个"));
        EXPECT_FALSE(second.isRegistered());
    }
    // Checked after the refused object is gone: its destructor must not remove the entry that
    // belongs to the first.
    EXPECT_TRUE(registry().contains(QStringLiteral("TfrmTwice")));
    EXPECT_EQ(registry().caption(QStringLiteral("TfrmTwice")), QStringLiteral("第一个"));
}

TEST(Registry, ListsClassesByNameWithTheirCaptions)
{
    // B is registered before A, so finding A first below shows that the list is sorted by name and
    // not by time of registration.
    WindowClassRegistration b(QStringLiteral("TfrmListB"), [] { return new QWidget; }, QStringLiteral("乙"));
    WindowClassRegistration a(QStringLiteral("TfrmListA"), [] { return new QWidget; });
    QList<ClassRegistry::Entry> mine;
    // The shared registry may hold other classes, so the list is narrowed to this test's prefix,
    // keeping its order.
    for (const ClassRegistry::Entry &entry : registry().entries()) {
        if (entry.className.startsWith(QStringLiteral("TfrmList")))
            mine.append(entry);
    }
    ASSERT_EQ(mine.size(), 2);
    EXPECT_EQ(mine[0].className, QStringLiteral("TfrmListA"));
    EXPECT_TRUE(mine[0].caption.isEmpty());
    EXPECT_EQ(mine[1].className, QStringLiteral("TfrmListB"));
    EXPECT_EQ(mine[1].caption, QStringLiteral("乙"));
}

TEST(Package, FolderListsOnlyThePackages)
{
    QTemporaryDir dir;
    // Two names should pass. The base and common libraries are left out although they look like
    // "libzu*.so"; the others lack the "libzu" start or have ".1" after ".so".
    for (const char *name : {"libzuBIM70.so", "libzuBaseD70.so", "libzucommon.so", "libzuFindD70.so",
                             "libother.so", "libzuBIM70.so.1", "zuPSM70.so"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder with a fitting name must not be taken for a package.
    QDir().mkpath(dir.filePath(QStringLiteral("libzuFolder.so")));
    EXPECT_EQ(fileNames(PackageLoader::packageFiles(dir.path())),
              (QStringList{QStringLiteral("libzuBIM70.so"), QStringLiteral("libzuFindD70.so")}));
}

TEST(Package, LoadsTheGoodPackagesReportsTheRestAndUnloadingRemovesTheClasses)
{
    // The build supplies this folder as a macro. It holds one package that loads and two files
    // that do not.
    const QString dir = QStringLiteral(ZU_TEST_PACKAGE_DIR);
    PackageLoader loader;
    EXPECT_EQ(loader.loadDirectory(dir), 1);
    EXPECT_EQ(fileNames(loader.loadedFiles()), QStringList{QStringLiteral("libzuTestPkg.so")});
    // Classes are looked up by the package's full path, not by its bare file name.
    EXPECT_EQ(loader.classesOf(dir + QStringLiteral("/libzuTestPkg.so")),
              QStringList{QStringLiteral("TfrmProbe")});

    ASSERT_TRUE(registry().contains(QStringLiteral("TfrmProbe")));
    EXPECT_EQ(registry().caption(QStringLiteral("TfrmProbe")), QStringLiteral("探针窗口"));
    {
        // The window must be destroyed before unloadAll(), because its code lives in the package;
        // the inner block sees to that.
        std::unique_ptr<QWidget> window(registry().create(QStringLiteral("TfrmProbe")));
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->metaObject()->className(), "TfrmProbe");
        // The cast works across the library border just when package and test share one TfrmBase
        // meta object.
        EXPECT_NE(qobject_cast<TfrmBase *>(window.get()), nullptr);
        EXPECT_NE(qobject_cast<IModuleForm *>(window.get()), nullptr);
    }
    // The package that cannot resolve its symbols never ran its registrations.
    EXPECT_FALSE(registry().contains(QStringLiteral("TfrmBrokenProbe")));

    // Bad files do not stop the loader; they are collected, and their order is checked too.
    QStringList failed;
    for (const PackageLoader::Failure &failure : loader.failures()) {
        failed.append(QFileInfo(failure.file).fileName());
        EXPECT_FALSE(failure.error.isEmpty());
    }
    EXPECT_EQ(failed,
              (QStringList{QStringLiteral("libzuBrokenPkg.so"), QStringLiteral("libzuNotALibrary.so")}));
    const QString report = loader.failureReport();
    EXPECT_TRUE(report.contains(QStringLiteral("libzuBrokenPkg.so"))) << report.toStdString();
    // The report must carry the missing symbol's name, since the file name alone would not tell
    // why the load failed.
    EXPECT_TRUE(report.contains(QStringLiteral("zu_window_nobody_defines"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("libzuNotALibrary.so"))) << report.toStdString();

    // A file that is not there joins the report; what is loaded stays.
    EXPECT_EQ(loader.load({dir + QStringLiteral("/libzuGone.so")}), 0);
    // Failures add up over calls: two from the folder plus this one make three.
    EXPECT_EQ(loader.failures().size(), 3);
    EXPECT_TRUE(loader.failureReport().contains(QStringLiteral("libzuGone.so")));
    EXPECT_TRUE(registry().contains(QStringLiteral("TfrmProbe")));
    // Loading the folder again loads nothing twice.
    EXPECT_EQ(loader.loadDirectory(dir), 0);
    EXPECT_EQ(loader.loadedFiles().size(), 1);

    // Unloading must also take the package's classes out of the registry, or their factories would
    // point into code that is gone.
    loader.unloadAll();
    EXPECT_FALSE(registry().contains(QStringLiteral("TfrmProbe")));
    EXPECT_TRUE(loader.loadedFiles().isEmpty());
}
