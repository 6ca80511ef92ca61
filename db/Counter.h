#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class SqlStatement;

// The counter table zu_tables: document numbers and the codes of master rows. A key without a row
// gives 1 and leaves 1; otherwise the stored number plus one, which is stored. One statement, so
// two clients never receive the same number; inside the caller's transaction when there is one.
class Counter
{
public:
    static int next(const QSqlDatabase &db, const QString &key);

    // For many numbers in a row (a download creating many rows): the statement is prepared once.
    explicit Counter(const QSqlDatabase &db);
    ~Counter();
    Counter(const Counter &) = delete;
    Counter &operator=(const Counter &) = delete;
    int take(const QString &key);

    // count numbers of each key in one statement, the same that count take(key) in a row give;
    // by key, the last of them (the first is last - count + 1). Keys are locked in their order.
    static QMap<QString, int> takeEach(const QSqlDatabase &db, const QMap<QString, int> &counts);

private:
    std::unique_ptr<SqlStatement> m_statement;
};
