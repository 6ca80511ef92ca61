#pragma once

#include "framework/zubase_global.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The report variables: one list for the whole process, shared by every window's reports.
// Names compare as given.
class ZUBASE_EXPORT ReportVariables
{
public:
    static void set(const QString &name, const QVariant &value);
    static bool contains(const QString &name);
    static QVariant value(const QString &name);
    static QVariantMap all();
    static void clear();
};
