#pragma once

#include "modules/masterdata/zuDDM70/zuddm_global.h"

#include <QSqlDatabase>
#include <QString>

// The default logistics company: exactly one, always enabled.
class ZUDDM_EXPORT LogisticsStore
{
public:
    // Makes the company the only default and enables it, in one transaction.
    static void setDefault(const QSqlDatabase &db, const QString &logisticsCode);
};
