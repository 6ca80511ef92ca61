#pragma once

#include "service/download/DownloadHost.h"

class DownService;

// The download routines' view of the running service: its log, platform calls with the current
// shop's credentials, stop flag, connection and settings.
class ServiceDownloadHost : public DownloadHost
{
public:
    explicit ServiceDownloadHost(DownService &service);

    void addLog(const QString &text, int kind) override;
    bool callApi(const QString &method, Tapi_params &params, QString &reply) override;
    bool callApiOnce(const QString &method, Tapi_params &params, QString &reply) override;
    bool stopRequested() const override;
    QSqlDatabase database() const override;
    QString ownerNick() const override;
    QString currentNick() const override;
    DownloadOptions options() const override;

private:
    DownService &m_service;
};
