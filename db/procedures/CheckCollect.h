#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_check_collect: writes the counted figures of a frozen stocktaking batch into its snapshot.
// Every snapshot row of the batch is recomputed from all collected count sheets of the batch
// (per storage and commodity, rows of several sheets and places summed; uncounted rows 0), so
// collecting again gives the same figures. A batch that is not frozen is refused.
class CheckCollect
{
public:
    static inline const QString name = QStringLiteral("zu_check_collect");

    static void run(const QSqlDatabase &db, const QString &takeId);
};
