/*
 * Refills the lists whenever SetOptions is set, except during a load.
 */
#include "design/vcl/WQKeyedCondition.h"

#include "design/vcl/WQLoadScope.h"

void WQKeyedCondition::setSetOptions(const QString &value)
{
    m_setOptions = value;
    if (!WQLoadScope::active())
        myInit();
}
