#pragma once

#include "framework/document/DocumentService.h"
#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QSet>

// Save and audit of a picking document. Besides the mechanism's work its save keeps the mirror's
// picked marks in step, in the same transaction: a line the document takes for the first time is
// marked only while unmarked (else the save is refused with the line named: two terminals cannot
// pick one order twice), and a line deleted from the document is given back to the terminals
// once no document holds it and it was not shipped.
class ZUPSM_EXPORT PickingService : public DocumentService
{
public:
    PickingService(const OrderSource &source, const QSqlDatabase &db, const QString &employee);

protected:
    void beforeApply(const QString &id) override;
    void afterApply(const QString &id) override;

private:
    // oid -> tid of the document's rows that name an order line, as the database holds them now.
    QHash<QString, QString> storedLines(const QString &id) const;

    const OrderSource &m_source;
    QHash<QString, QString> m_before;
};
