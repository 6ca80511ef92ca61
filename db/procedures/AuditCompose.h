#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_compose: books an audited assembly in the assembly storage. compose_num of the
// composite enters at its cost and sales price; each sub-material leaves sub_num x compose_num at
// its row's prices. A negative compose_num takes composites apart: the signs turn round. An
// assembly without commodity, quantity or rows is refused (the window lets such a one be saved).
class AuditCompose
{
public:
    static inline const QString name = QStringLiteral("zu_audit_compose");
    // The storage assembly builds in and takes apart from, and whose stock its windows show.
    static constexpr int storageId = 6;

    static void run(const QSqlDatabase &db, const QString &composeId);
};
