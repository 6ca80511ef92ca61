#pragma once

#include <QSqlDatabase>

struct DownReport;
struct Reported;

// The database after the run against what the clients reported and what the platform was told;
// prints "ok  " or "FAIL" per check. Returns the number of failed checks.
int verifyLoad(const QSqlDatabase &db, const Reported &reported, const DownReport &down);
