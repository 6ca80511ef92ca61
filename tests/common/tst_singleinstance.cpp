#include "common/SingleInstance.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, SecondStartAsksTheFirstToComeForwardAndEnds)
{
    QTemporaryDir dir;
    const QString key = SingleInstance::keyFor(QStringLiteral("single_test"), dir.path());
    EXPECT_NE(key,
              SingleInstance::keyFor(QStringLiteral("single_test"), dir.path() + QStringLiteral("/other")));
    EXPECT_NE(key, SingleInstance::keyFor(QStringLiteral("other_program"), dir.path()));

    SingleInstance first(key);
    ASSERT_TRUE(first.claim());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&activations] { ++activations; });

    SingleInstance second(key);
    EXPECT_FALSE(second.claim());

    QEventLoop loop;
    QObject::connect(&first, &SingleInstance::activationRequested, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (activations == 0)
        loop.exec();
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstance, AStaleSocketFromACrashedCopyDoesNotBlockTheNextStart)
{
    QTemporaryDir dir;
    const QString key = SingleInstance::keyFor(QStringLiteral("single_test"), dir.path());
    // What a killed copy leaves behind: the socket's file with nobody listening.
    QFile stale(QDir::temp().filePath(key));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    SingleInstance next(key);
    EXPECT_TRUE(next.claim());
    SingleInstance third(key);
    EXPECT_FALSE(third.claim()) << "the copy after the crash must be the one that listens";
}

} // namespace
