#pragma once

#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/PickingDraft.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// "批量拣货": one saved picking document (state 1, the default courier) per delivery address for
// every line listed. Lines are walked buyer by buyer (buyers in the order they first appear in the
// list, each buyer's lines in list order); a line joins the document already built for exactly
// its address, whoever the buyer, else opens a new one. Everything is written in one transaction,
// the lines marked last, in the order of their keys and each only while unmarked: a line another
// terminal picked meanwhile refuses the whole batch, named in the message, and no document of
// the run remains.
class ZUPSM_EXPORT BatchPicking
{
public:
    BatchPicking(const OrderSource &source, const QSqlDatabase &db, const QString &employee);

    // The documents the lines make, in the order they are written.
    QList<PickingDraft> group(const QList<QVariantMap> &lines) const;
    // Writes them; returns their numbers. Throws AppError after rolling everything back.
    QStringList run(const QList<QVariantMap> &lines);

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    QString takeNumber() const;

    const OrderSource &m_source;
    QSqlDatabase m_db;
    QString m_employee;
    std::function<QDateTime()> m_clock;
};
