/*
 * Forwards each request of the download and upload routines to DownService, holding just a
 * reference that must outlive the host. Nothing is cached, so a nick or option changed during a
 * run is seen at the next call.
 */
#include "service/ServiceDownloadHost.h"

#include "service/DownService.h"

ServiceDownloadHost::ServiceDownloadHost(DownService &service)
    : m_service(service)
{
}

void ServiceDownloadHost::addLog(const QString &text, int kind)
{
    m_service.AddLog(text, kind);
}

bool ServiceDownloadHost::callApi(const QString &method, Tapi_params &params, QString &reply)
{
    return m_service.CallApi(method, params, reply);
}

// Differs from callApi in the delivery mode alone, which there is left at the default MayResend.
bool ServiceDownloadHost::callApiOnce(const QString &method, Tapi_params &params, QString &reply)
{
    return m_service.CallApi(method, params, reply, TopClient::Delivery::AtMostOnce);
}

bool ServiceDownloadHost::stopRequested() const
{
    return m_service.isStopped();
}

QSqlDatabase ServiceDownloadHost::database() const
{
    return m_service.database();
}

QString ServiceDownloadHost::ownerNick() const
{
    return m_service.settings().ownerNick;
}

QString ServiceDownloadHost::currentNick() const
{
    return m_service.requestValues().nick;
}

DownloadOptions ServiceDownloadHost::options() const
{
    return m_service.settings().downloadOptions();
}
