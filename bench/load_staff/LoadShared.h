#pragma once

#include "db/DbConfig.h"

#include <QString>
#include <QStringList>

// What the processes of the load test agree on: the shared commodities and cards, the shop, the
// courier, and how a process finds the database.
namespace LoadShared {

constexpr int kCommodities = 12;
constexpr int kCards = 6;

inline const QString supplier = QStringLiteral("000001");
inline const QString shop = QStringLiteral("owner");
inline const QString courier = QStringLiteral("SF");

inline QString commodity(int n)
{
    return QStringLiteral("20001%1").arg(n, 3, 10, QLatin1Char('0'));
}

inline QString card(int n)
{
    return QStringLiteral("%1").arg(n + 1, 10, 10, QLatin1Char('0'));
}

// Each commodity is sold on the platform as one item with one SKU.
inline QString numIid(int n)
{
    return QString::number(600000000000LL + n);
}

inline QString skuId(int n)
{
    return QString::number(610000000000LL + n);
}

// HOST PORT DBNAME USER, as the parent passes them on.
inline QStringList databaseArgs(const DbConfig &config, const QString &host, const QString &port)
{
    return {host, port, config.dbname, config.user};
}

inline DbConfig databaseFrom(const QStringList &args)
{
    DbConfig config;
    config.provider = DbConfig::Provider::Postgres;
    config.source = args.value(0) + QLatin1Char(':') + args.value(1);
    config.dbname = args.value(2);
    config.user = args.value(3);
    return config;
}

} // namespace LoadShared
