/*
 * Reads and writes report templates as rows of zu_report. A caller cuts the path off with
 * bareName(), looks the row up with find() and hands that result to save(), which picks update or
 * insert by it alone.
 */
#include "framework/report/ReportStore.h"

#include "db/SqlStatement.h"

QString ReportStore::bareName(const QString &fileName)
{
    // With no separator both searches give -1, so mid(0) returns the whole name.
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(slash + 1);
}

std::optional<ReportStore::Stored> ReportStore::find(const QString &name) const
{
    // Should rows differ only in letter case, the ordering decides which one is taken.
    QSqlQuery query = Sql::exec(m_db,
                                QStringLiteral("select report_name,report_context from zu_report "
                                               "where lower(report_name)=lower(:name) order by report_name"),
                                {{QStringLiteral("name"), name}});
    if (!query.next())
        return std::nullopt;
    return Stored{query.value(0).toString(), query.value(1).toByteArray()};
}

void ReportStore::save(const QString &name, const std::optional<Stored> &found,
                       const QByteArray &content) const
{
    // The update matches exactly, so it uses the row's own spelling; name may differ from it in
    // case.
    if (found) {
        Sql::exec(m_db,
                  QStringLiteral("update zu_report set report_context=:content where report_name=:name"),
                  {{QStringLiteral("name"), found->name}, {QStringLiteral("content"), content}});
    } else {
        Sql::exec(m_db,
                  QStringLiteral("insert into zu_report(report_name,report_context) values(:name,:content)"),
                  {{QStringLiteral("name"), name}, {QStringLiteral("content"), content}});
    }
}
