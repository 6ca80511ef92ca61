/*
 * Keeps the process-wide report variables in one map that set() fills and the readers query.
 */
#include "framework/report/ReportVariables.h"

namespace {

QVariantMap &variables()
{
    // Built on first use, so static initialisation order does not matter.
    static QVariantMap map;
    return map;
}

} // namespace

void ReportVariables::set(const QString &name, const QVariant &value)
{
    variables().insert(name, value);
}

bool ReportVariables::contains(const QString &name)
{
    return variables().contains(name);
}

// An unknown name gives an invalid QVariant.
QVariant ReportVariables::value(const QString &name)
{
    return variables().value(name);
}

QVariantMap ReportVariables::all()
{
    return variables();
}

void ReportVariables::clear()
{
    variables().clear();
}
