#pragma once

#include "db/DbConfig.h"
#include "sms/SmsOutbox.h"
#include "sms/SmsRequest.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class ServiceLog;

// What the sms terminal does, without its window: the database connection, one run over the
// outbox and one gateway request. Requests wait in a nested event loop with a transfer time-out;
// no request is awaited inside a database transaction.
class SmsTerminal : public QObject
{
    Q_OBJECT

public:
    // What became of one request.
    enum class Outcome {
        Replied, // the gateway answered with a body (HTTP 2xx)
        Failed,  // surely not sent: the request never left (refused, unreachable, no connection
                 // within the time-out), or an HTTP error
        Unknown, // the gateway may have sent it: the connection stood, then no reply within the
                 // time-out or the connection dropped
    };

    struct Settings
    {
        QString gatewayUrl;
        SmsRequest::Keys keys;
        int timeoutMs = 30000;
        int pauseMs = 200;
    };

    SmsTerminal(ServiceLog *log, const QString &terminalId, QObject *parent = nullptr);
    ~SmsTerminal() override;

    void setSettings(const Settings &settings) { m_settings = settings; }
    const Settings &settings() const { return m_settings; }
    // Installation settings read from Install.ini of the program directory.
    static Settings installedSettings();
    // This terminal's identity: the same for every start on this machine, user and directory.
    static QString defaultTerminalId();

    bool isConnected() const;
    // Connects when not connected; returns whether the connection is open. On failure the error
    // is a red line and onConnectFailed runs (the window starts connset).
    bool ConnectDatabase(const DbConfig &config);
    QSqlDatabase database() const { return m_db; }
    std::function<void()> onConnectFailed;

    // One run: at most ten messages, each claimed before its request.
    void SendPending(const QString &nick, const QString &mask);
    // One request; reply receives the body when the gateway answered.
    Outcome SendSms(const QString &nick, const QString &mask, const QString &mobile, const QString &content,
                    QString &reply);

    void setStopFlag(bool stop) { m_stop = stop; }
    bool stopFlag() const { return m_stop; }
    bool isBusy() const { return m_busy; }

    void AddLog(const QString &text, int kind);

signals:
    // A run ended (the window closes when it was asked to during the run).
    void runFinished();

private:
    // Runs a database step; its failure is a red line and false.
    bool guarded(const std::function<void()> &step);
    void pause();

    ServiceLog *m_log;
    QString m_terminalId;
    QString m_connectionName;
    Settings m_settings;
    QSqlDatabase m_db;
    std::unique_ptr<SmsOutbox> m_outbox;
    QNetworkAccessManager *m_network;
    bool m_stop = false;
    bool m_busy = false;
};
