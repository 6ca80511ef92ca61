#pragma once

#include "framework/ButtonGrants.h"
#include "framework/zubase_global.h"

#include <QString>

// Where a window learns the logged-in user's button grants for its own class. The host installs
// one over the user's grants after the login; tests install their own. While none is installed
// nothing is restricted.
class ZUBASE_EXPORT GrantProvider
{
public:
    virtual ~GrantProvider();
    // className in any letter case.
    virtual ButtonGrants grantsOf(const QString &className) const = 0;

    // Not owned; nullptr removes it (only the provider installed removes itself that way).
    static void install(const GrantProvider *provider);
    static void uninstall(const GrantProvider *provider);
    static const GrantProvider *installed();
    // The installed provider's grants, or everything() when there is none.
    static ButtonGrants current(const QString &className);
};
