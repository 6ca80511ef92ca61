#include "common/HttpProxy.h"

#include "common/AppError.h"
#include "common/InstallSettings.h"
#include "common/SecureAddress.h"
#include "common/TopClient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

namespace {

// The system's proxy (http_proxy and friends), except for this machine: a local peer is never
// reached through a proxy.
class SystemProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QString host = query.peerHostName();
        if (SecureAddress::isLoopback(host) || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

} // namespace

void HttpProxy::apply(QNetworkAccessManager *manager)
{
    bool enabled = false;
    QString server;
    try {
        const InstallSettings settings = InstallSettings::current();
        enabled = settings.proxyEnabled();
        server = settings.proxyServer();
    } catch (const AppError &) {
        // Unreadable settings: as if no proxy were configured.
    }
    if (enabled) {
        QString host;
        quint16 port = 0;
        if (TopClient::parseProxy(server, host, port))
            manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port));
        else
            manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    manager->setProxyFactory(new SystemProxyFactory);
}
