/*
 * Gives download tests a host built over the test database and the fake platform's gateway. Tests
 * fill the shop and the platform, run the host, and use the short helpers to read back table
 * values and recorded calls.
 */
#pragma once

#include "FakeDownloadHost.h"
#include "FakePlatform.h"
#include "FakeShop.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"

#include <QVariantMap>

#include <memory>

// A database on either backend, a fake platform with one shop, and the service over both.
class DownloadFixture : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        host = std::make_unique<FakeDownloadHost>(db(), platform.gateway());
    }

    void TearDown() override
    {
        // The host was built on db(), so it goes before the base class tears the database down.
        host.reset();
        DatabaseTest::TearDown();
    }

    // The sql argument starts at the from clause, since the select part is put in front of it.
    int count(const QString &sql, const QVariantMap &params = {})
    {
        return Sql::scalar(db(), QStringLiteral("select count(*) ") + sql, params).toInt();
    }
    QVariant value(const QString &sql, const QVariantMap &params = {})
    {
        return Sql::scalar(db(), sql, params);
    }
    QString text(const QString &sql, const QVariantMap &params = {})
    {
        return value(sql, params).toString();
    }
    void exec(const QString &sql, const QVariantMap &params = {}) { Sql::exec(db(), sql, params); }

    // The page numbers method was called with, in order.
    QStringList pagesOf(const QString &method, const QString &pageParameter = QStringLiteral("page_no"))
    {
        QStringList pages;
        for (const QUrlQuery &query : platform.calls(method))
            pages.append(FakePlatform::value(query, pageParameter));
        return pages;
    }

    // Declared first because shop is built from it; members are destroyed in reverse order, so it
    // also outlives shop and host.
    FakePlatform platform;
    FakeShop shop{platform};
    std::unique_ptr<FakeDownloadHost> host;
};
