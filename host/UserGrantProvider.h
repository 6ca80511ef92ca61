#pragma once

#include "framework/GrantProvider.h"
#include "host/UserGrants.h"

// The logged-in user's button grants as the windows ask for them: the administrator restricts
// nothing; anyone else gets the class's buttons in use and the grants among them.
class UserGrantProvider : public GrantProvider
{
public:
    explicit UserGrantProvider(const UserGrants &grants) : m_grants(grants) {}

    ButtonGrants grantsOf(const QString &className) const override;

private:
    const UserGrants &m_grants;
};
