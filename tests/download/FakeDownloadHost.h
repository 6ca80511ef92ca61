#pragma once

#include "common/TopClient.h"
#include "service/download/DownloadHost.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The service as the download routines see it, over a real REST client talking to a fake gateway:
// the log is kept as lines, the stop flag and the settings are plain fields.
class FakeDownloadHost : public DownloadHost
{
public:
    struct Line
    {
        QString text;
        int kind;
    };

    FakeDownloadHost(const QSqlDatabase &db, const QString &gateway);

    void addLog(const QString &text, int kind) override;
    bool callApi(const QString &method, Tapi_params &params, QString &reply) override;
    bool callApiOnce(const QString &method, Tapi_params &params, QString &reply) override;
    bool stopRequested() const override { return stop; }
    QSqlDatabase database() const override { return db; }
    QString ownerNick() const override { return owner; }
    QString currentNick() const override { return current; }
    DownloadOptions options() const override { return downloadOptions; }

    // The log texts, of one kind or of all.
    QStringList texts(int kind = -1) const;
    bool hasLine(const QString &text, int kind) const;
    // Lines whose text starts with prefix.
    QStringList startingWith(const QString &prefix) const;

    QSqlDatabase db;
    QString owner = QStringLiteral("owner");
    QString current = QStringLiteral("owner");
    DownloadOptions downloadOptions;
    bool stop = false;
    QList<Line> lines;
    QString lastUrl; // the masked address of the last request
    QStringList onceMethods; // the methods sent through callApiOnce, in order
    // Called before every request: tests set the stop flag at a chosen moment.
    std::function<void(const QString &method, const Tapi_params &params)> beforeCall;

private:
    bool call(const QString &method, Tapi_params &params, QString &reply, TopClient::Delivery delivery);

    QTemporaryDir m_programDir;
    TopClient m_client;
};
