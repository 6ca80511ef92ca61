#pragma once

#include "FakePlatform.h"

#include <QList>
#include <QString>
#include <QStringList>

// The member side of the fake platform: groups, grade rules, members and customer-service lists
// to download, and the member calls of the queue drain, which it records and answers as set.
class FakeCrm
{
public:
    explicit FakeCrm(FakePlatform &platform);

    QList<Xml::Fields> groups;
    QList<Xml::Fields> grades;
    QList<Xml::Fields> members;
    QStringList serviceLists; // member_list of each group_member element

    // The answers of the drain's calls.
    QString isSuccess = QStringLiteral("true");
    QString taskFinished = QStringLiteral("true");
    int nextGroupId = 501;

private:
    template <typename T> static QList<T> page(const QList<T> &all, const QUrlQuery &query, int &total);
};
