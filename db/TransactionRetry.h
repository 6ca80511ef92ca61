#pragma once

#include <QSqlDatabase>

#include <functional>

// Runs a unit of work that opens, fills and commits one transaction on a connection. PostgreSQL
// may end a transaction to break a deadlock with another connection, or because it cannot
// serialize it with one: that transaction has been rolled back whole, and the work is run again
// from the start after a short random pause, at most `attempts` times in all. A conflict that
// outlasts them, and an SQLite database that another connection kept locked for longer than the
// connection waits, end in a DatabaseError telling the user that nothing was saved. Work called
// inside a transaction its caller holds is run once: only the outermost can run it again.
class TransactionRetry
{
public:
    static constexpr int attempts = 3;

    static void run(const QSqlDatabase &db, const std::function<void()> &work);
};
