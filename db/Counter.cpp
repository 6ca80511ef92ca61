#include "db/Counter.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

int Counter::next(const QSqlDatabase &db, const QString &key)
{
    return Counter(db).take(key);
}

Counter::Counter(const QSqlDatabase &db)
    : m_statement(std::make_unique<SqlStatement>(
          db, QStringLiteral("insert into zu_tables(table_name,num) values(:key,1) "
                             "on conflict(table_name) do update "
                             "set num=coalesce(zu_tables.num,0)+1 returning num")))
{
}

Counter::~Counter() = default;

int Counter::take(const QString &key)
{
    QSqlQuery &query = m_statement->exec({{QStringLiteral("key"), key}});
    if (!query.next())
        throw AppError(QStringLiteral("计数器 %1 没有返回编号").arg(key));
    const int number = query.value(0).toInt();
    query.finish();
    return number;
}
