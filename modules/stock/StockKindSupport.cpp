/*
 * Holds what several document kinds would otherwise repeat: message texts built around a name,
 * write statements built from a column list, and a state text looked up through the kind. It keeps
 * no state of its own.
 */
#include "modules/stock/StockKindSupport.h"

#include "framework/SqlDataSet.h"

#include <QStringList>

DocumentMessages StockKindSupport::messages(const QString &name)
{
    DocumentMessages m;
    m.newQuestion = QStringLiteral("真的新建%1吗？").arg(name);
    m.auditQuestion = QStringLiteral("真的要审核此%1吗？").arg(name);
    m.cancelQuestion = QStringLiteral("真的要取消此%1吗？").arg(name);
    m.editRefused = QStringLiteral("非新建、存盘状态,不能编辑！");
    m.auditUnsaved = QStringLiteral("请先存盘,再审核！");
    m.auditAudited = QStringLiteral("此%1已审核,不能再审核！").arg(name);
    m.auditCancelled = QStringLiteral("此%1已经取消,不能再审核！").arg(name);
    m.cancelAudited = QStringLiteral("此%1已审核,不能再取消！").arg(name);
    m.cancelCancelled = QStringLiteral("此%1已经取消,不能再取消！").arg(name);
    // The second argument puts a literal %1 back, leaving a slot for the record count to be filled
    // in later.
    m.statusBar = QStringLiteral(" %1明细，共 %2 条记录！").arg(name, QStringLiteral("%1"));
    return m;
}

void StockKindSupport::setTableUpdates(SqlDataSet &set, const QString &table, const QString &columns,
                                       const QString &where)
{
    QStringList assignments;
    QStringList placeholders;
    // Both lists grow in step, so columns and values line up: "a,b" gives "a=:a,b=:b" and ":a,:b".
    for (const QString &column : columns.split(QLatin1Char(','))) {
        assignments.append(column + QStringLiteral("=:") + column);
        placeholders.append(QLatin1Char(':') + column);
    }
    // The condition is passed without the word where, which is added here.
    set.setUpdateSql({QStringLiteral("update %1 set %2 where %3").arg(table, assignments.join(QLatin1Char(',')), where)},
                     {QStringLiteral("insert into %1(%2) values(%3)")
                          .arg(table, columns, placeholders.join(QLatin1Char(',')))},
                     {QStringLiteral("delete from %1 where %2").arg(table, where)});
}

void StockKindSupport::addStateName(SqlDataSet &master, const DocumentKind &kind)
{
    // Only the address is kept, so the kind must live as long as the field is in use; a temporary
    // would not do.
    const DocumentKind *k = &kind;
    master.addCalculatedField(QStringLiteral("state_name"), QMetaType(QMetaType::QString),
                              [k](const SqlDataSet::Row &row) {
                                  return QVariant(k->stateName(row.value(k->stateColumn).toInt()));
                              });
}
