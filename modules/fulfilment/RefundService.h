#pragma once

#include "framework/document/DocumentService.h"
#include "modules/fulfilment/zupsm_global.h"


class SqlDataSet;

// Save and audit of a refund document. Besides the mechanism's work its save marks the platform
// refunds the document takes in for the first time as handled, in the same transaction and before
// its rows are written: a refund is marked only while unmarked (the check and the mark are one
// statement, so of two terminals saving the same refund at once the second finds it marked, on a
// server after the first one's commit), and a refund found marked refuses the whole save with the
// refund and the document holding it named. A re-save marks nothing again. So a refund stands in
// one document only, and neither its amount nor its returned goods can count twice.
class ZUPSM_EXPORT RefundService : public DocumentService
{
public:
    // rows: the window's detail set, whose refund column names the platform refunds.
    RefundService(const QSqlDatabase &db, const QString &employee, const SqlDataSet *rows);

protected:
    void beforeApply(const QString &id) override;

private:
    void mark(const QString &refund) const;

    const SqlDataSet *m_rows;
};
