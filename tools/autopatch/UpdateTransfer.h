#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QCryptographicHash;
class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// One GET of the updater: the body is written into a device as it arrives (a file is never held
// in memory), under the transfer time-out, only from addresses the update policy allows, with
// redirects checked by the same policy. The call waits in a nested event loop, so the window
// repaints meanwhile.
class UpdateTransfer : public QObject
{
    Q_OBJECT
public:
    explicit UpdateTransfer(int timeoutMs, QObject *parent = nullptr);
    ~UpdateTransfer() override;

    // True when the whole body has been written into sink (and fed to digest, when given).
    bool get(const QUrl &url, QIODevice *sink, QString *error, QCryptographicHash *digest = nullptr);
    // Ends the transfer in flight; it returns false.
    void abort();

signals:
    // expected: the size in bytes, or -1 when the peer does not say.
    void transferBegan(qint64 expected);
    void transferProgress(qint64 received, qint64 expected);
    void transferEnded();

private:
    int m_timeoutMs;
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    bool m_aborted = false;
};
