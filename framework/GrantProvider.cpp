/*
 * Keeps one process-wide pointer to the provider that current() asks for grants.
 */
#include "framework/GrantProvider.h"

namespace {

const GrantProvider *&slot()
{
    static const GrantProvider *provider = nullptr;
    return provider;
}

} // namespace

GrantProvider::~GrantProvider()
{
    // Without this the slot would keep pointing at a destroyed provider; another provider
    // installed meanwhile is left in place.
    uninstall(this);
}

void GrantProvider::install(const GrantProvider *provider)
{
    slot() = provider;
}

void GrantProvider::uninstall(const GrantProvider *provider)
{
    if (slot() == provider)
        slot() = nullptr;
}

const GrantProvider *GrantProvider::installed()
{
    return slot();
}

ButtonGrants GrantProvider::current(const QString &className)
{
    const GrantProvider *provider = slot();
    return provider ? provider->grantsOf(className) : ButtonGrants::everything();
}
