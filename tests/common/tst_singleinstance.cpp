/*
 * Checks that one copy of a program runs per key and that a later copy calls the running one
 * forward. keyFor() derives the key from a program name and a folder, and claim() tells a copy
 * whether it may run. The temporary directory merely makes the key unique to a test; the socket
 * and lock files themselves lie in SingleInstance::folder().
 */
#include "common/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, SecondStartAsksTheFirstToComeForwardAndEnds)
{
    QTemporaryDir dir;
    const QString key = SingleInstance::keyFor(QStringLiteral("single_test"), dir.path());
    // Both inputs must influence the key, or copies in different folders, or different programs,
    // would shut each other out.
    EXPECT_NE(key,
              SingleInstance::keyFor(QStringLiteral("single_test"), dir.path() + QStringLiteral("/other")));
    EXPECT_NE(key, SingleInstance::keyFor(QStringLiteral("other_program"), dir.path()));

    SingleInstance first(key);
    ASSERT_TRUE(first.claim());
    int activations = 0;
    // Connected before the second claim, so that a signal delivered while claim() runs is counted
    // too.
    QObject::connect(&first, &SingleInstance::activationRequested, [&activations] { ++activations; });

    SingleInstance second(key);
    EXPECT_FALSE(second.claim());

    QEventLoop loop;
    QObject::connect(&first, &SingleInstance::activationRequested, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // If the signal has already arrived, nothing but the five-second timer would end the loop, so
    // it is entered only while the count is zero. The timer turns a missing signal into a failed
    // count and not a hanging test.
    if (activations == 0)
        loop.exec();
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstance, AStaleSocketFromACrashedCopyDoesNotBlockTheNextStart)
{
    QTemporaryDir dir;
    const QString key = SingleInstance::keyFor(QStringLiteral("single_test"), dir.path());
    // What a killed copy leaves behind: the socket's file with nobody listening.
    QFile stale(QDir(SingleInstance::folder()).filePath(key));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    SingleInstance next(key);
    EXPECT_TRUE(next.claim());
    SingleInstance third(key);
    EXPECT_FALSE(third.claim()) << "the copy after the crash must be the one that listens";
}

// In the shared temporary folder another user could plant the socket or the lock under the
// predictable name and so keep the program from starting.
TEST(SingleInstance, TheSocketLivesInAFolderOnlyTheUserMayEnter)
{
    QTemporaryDir dir;
    const QString key = SingleInstance::keyFor(QStringLiteral("single_test"), dir.path());
    SingleInstance first(key);
    ASSERT_TRUE(first.claim());

    const QString folder = SingleInstance::folder();
    ASSERT_FALSE(folder.isEmpty());
    // Canonical paths resolve symbolic links, so two spellings of the same folder cannot pass as
    // different ones.
    EXPECT_NE(QDir(folder).canonicalPath(), QDir::temp().canonicalPath());
    const QFileInfo info(folder);
    EXPECT_EQ(info.ownerId(), uint(geteuid()));
    // In Qt's flags 0x0070 is read, write and execute for the group and 0x0007 the same for
    // others.
    const QFileDevice::Permissions othersAndGroup(0x0077);
    EXPECT_EQ(info.permissions() & othersAndGroup, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(key)));
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(key)));
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(key + QStringLiteral(".lock"))));
}

TEST(SingleInstance, ALockHeldByAHangingCopyOnlyDelaysTheStart)
{
    QTemporaryDir dir;
    const QString key = SingleInstance::keyFor(QStringLiteral("single_test"), dir.path());
    // A copy of this very program holds the lock and never lets it go.
    QLockFile held(QDir(SingleInstance::folder()).filePath(key + QStringLiteral(".lock")));
    ASSERT_TRUE(held.tryLock(0));

    QElapsedTimer timer;
    timer.start();
    SingleInstance next(key);
    EXPECT_TRUE(next.claim());
    // claim() may wait lockWaitMs for the lock and must then go on without it; the further 5000 ms
    // are slack for a slow machine.
    EXPECT_LT(timer.elapsed(), SingleInstance::lockWaitMs + 5000);
}

} // namespace
