/*
 * Answers the member calls of the fake platform from lists and flags that a test fills in. The
 * constructor registers a handler for each method: the download handlers turn list entries into
 * XML and wrap them in a response, and those of the drain return a flag. Handlers read the
 * object's fields when a call arrives, so a test may change them after construction.
 */
#include "FakeCrm.h"

namespace {

QString value(const QUrlQuery &query, const char *name)
{
    return FakePlatform::value(query, QString::fromLatin1(name));
}

QString rows(const QString &row, const QList<Xml::Fields> &all)
{
    QString body;
    for (const Xml::Fields &fields : all)
        body += Xml::node(row, fields);
    return body;
}

QString wrap(const QString &list, const QString &body)
{
    return QLatin1Char('<') + list + QLatin1Char('>') + body + QStringLiteral("</") + list +
           QLatin1Char('>');
}

} // namespace

// With five entries, page 2 of size 2 is mid(2, 2), the third and fourth entry; a page past the
// end is empty. total is the full count, not the size of the page.
template <typename T> QList<T> FakeCrm::page(const QList<T> &all, const QUrlQuery &query, int &total)
{
    total = int(all.size());
    // A missing or unreadable number parses as 0 and is raised to 1, so the first page is served
    // and the offset does not go negative.
    const int number = std::max(1, value(query, "current_page").toInt());
    const int size = std::max(1, value(query, "page_size").toInt());
    return all.mid((number - 1) * size, size);
}

FakeCrm::FakeCrm(FakePlatform &platform)
{
    platform.on(QStringLiteral("taobao.crm.groups.get"), [this](const QUrlQuery &query) {
        int total = 0;
        // Needs its own statement before the return, because page() fills total, which the
        // response then prints.
        const QString body = rows(QStringLiteral("group"), page(groups, query, total));
        return Xml::response(QStringLiteral("crm_groups_get_response"),
                             Xml::element(QStringLiteral("total_results"), QString::number(total)) +
                                 wrap(QStringLiteral("groups"), body));
    });
    platform.on(QStringLiteral("taobao.crm.grade.get"), [this](const QUrlQuery &) {
        return Xml::response(
            QStringLiteral("crm_grade_get_response"),
            wrap(QStringLiteral("grade_promotions"), rows(QStringLiteral("grade_promotion"), grades)));
    });
    platform.on(QStringLiteral("taobao.crm.members.search"), [this](const QUrlQuery &query) {
        int total = 0;
        const QString body = rows(QStringLiteral("basic_member"), page(members, query, total));
        return Xml::response(QStringLiteral("crm_members_search_response"),
                             Xml::element(QStringLiteral("total_result"), QString::number(total)) +
                                 wrap(QStringLiteral("members"), body));
    });
    platform.on(QStringLiteral("taobao.wangwang.eservice.groupmember.get"), [this](const QUrlQuery &) {
        QString body;
        for (const QString &list : std::as_const(serviceLists))
            body += Xml::node(QStringLiteral("group_member"), {{QStringLiteral("member_list"), list}});
        return Xml::response(QStringLiteral("wangwang_eservice_groupmember_get_response"),
                             wrap(QStringLiteral("group_member_list"), body));
    });

    // Holds this and is copied into the handlers below, so it reads isSuccess and taskFinished at
    // call time, and the FakeCrm must outlive the calls.
    const auto flag = [this](const QString &root, const QString &name, const QString &extra = {}) {
        return Xml::response(
            root,
            Xml::element(name, name == QLatin1String("is_finished") ? taskFinished : isSuccess) + extra);
    };
    platform.on(QStringLiteral("taobao.crm.group.add"), [this, flag](const QUrlQuery &) {
        // Each call uses up an id, 501 first and then 502, even when isSuccess is set to something
        // other than true.
        return flag(QStringLiteral("crm_group_add_response"), QStringLiteral("is_success"),
                    Xml::element(QStringLiteral("group_id"), QString::number(nextGroupId++)));
    });
    for (const char *method :
         {"taobao.crm.group.update", "taobao.crm.group.delete", "taobao.crm.members.group.batchadd",
          "taobao.crm.members.groups.batchdelete", "taobao.crm.memberinfo.update"}) {
        platform.on(QString::fromLatin1(method), [flag](const QUrlQuery &) {
            return flag(QStringLiteral("crm_response"), QStringLiteral("is_success"));
        });
    }
    platform.on(QStringLiteral("taobao.crm.grouptask.check"), [flag](const QUrlQuery &) {
        return flag(QStringLiteral("crm_grouptask_check_response"), QStringLiteral("is_finished"));
    });
}
