#pragma once

#include "FakePlatform.h"

#include <QString>
#include <QStringList>
#include <QUrlQuery>

// The platform's side of the upload: it accepts every item, shipping and showcase change, and
// refuses or drops the calls a test names.
class FakeUpdates
{
public:
    explicit FakeUpdates(FakePlatform &platform);

    // The calls of the upload's methods as "method(name=value,...)" with the parameters that
    // matter, in order; reads (item lists, member calls) are left out.
    QStringList sent() const;
    // Refuses (error reply) the calls of method whose parameter name has value.
    void refuse(const QString &method, const QString &name, const QString &value);
    // Drops the connection of such calls after receiving them.
    void drop(const QString &method, const QString &name, const QString &value);

    static const QStringList &methods();

private:
    FakePlatform &m_platform;
};
