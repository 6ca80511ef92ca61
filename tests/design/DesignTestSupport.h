/*
 * Test fixtures in two independent halves: functions that create and fill t_goods, and a form
 * whose composer selects from that table under the alias g. The table has to exist before rows are
 * added or a composed query is run.
 */
#pragma once

#include "db/SqlStatement.h"
#include "design/vcl/WQParamSQL.h"

#include <QSqlDatabase>
#include <QWidget>

#include <memory>

// A small goods table for the designed-report tests, and a condition window to place controls on.
namespace DesignTest {

inline void createGoods(const QSqlDatabase &db)
{
    // There is no "if not exists", so a second call on a database that still has the table fails.
    Sql::exec(db, QStringLiteral("create table t_goods (code varchar(40) not null primary key,"
                                 " name varchar(100), qty integer, price numeric(18,4), made {{TIMESTAMP}},"
                                 " madeday integer)"));
}

inline void addGoods(const QSqlDatabase &db, const QString &code, const QString &name, int qty, double price,
                     const QString &made)
{
    // madeday is derived from the first ten characters of made: "2024-03-05 10:30:00" gives
    // 20240305. Text that is not a number once the dashes are gone gives 0. A repeated code breaks
    // the primary key.
    Sql::exec(db,
              QStringLiteral("insert into t_goods (code, name, qty, price, made, madeday)"
                             " values (:code, :name, :qty, :price, :made, :day)"),
              {{QStringLiteral("code"), code},
               {QStringLiteral("name"), name},
               {QStringLiteral("qty"), qty},
               {QStringLiteral("price"), price},
               {QStringLiteral("made"), made},
               {QStringLiteral("day"), made.left(10).remove(QLatin1Char('-')).toInt()}});
}

// A window with its composer "ParamSQL" over t_goods.
struct ConditionWindow
{
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    TWQParamSQL *composer = nullptr;

    explicit ConditionWindow(const QString &connection = {})
    {
        composer = new TWQParamSQL(form.get());
        composer->setProperty("wqPlaced", true);
        composer->setProperty(TWQParamSQL::orderProperty, 0);
        composer->setDataBaseName(connection);
        composer->setSelectSQLText({QStringLiteral("select g.code, g.name, g.qty, g.price")});
        composer->setFromSQLText({QStringLiteral("from t_goods g")});
    }

    // T needs a constructor taking the form pointer, plus QObject's names and properties.
    template <class T>
    T *add(const QString &name)
    {
        auto *control = new T(form.get());
        control->setObjectName(name);
        control->setProperty("wqPlaced", true);
        // Pre-increment gives the first control 1, after the composer's 0, and later ones 2, 3 in
        // call order.
        control->setProperty(TWQParamSQL::orderProperty, ++m_order);
        return control;
    }

private:
    int m_order = 0;
};

} // namespace DesignTest
