#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per user and program directory. The first start listens on a local socket;
// a later start tells it to come to the front and then ends. The socket and its lock live in the
// user's private runtime folder, where no other user can put anything in their way, and a start
// waits for the lock only a bounded time.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (it now listens); false when another copy runs and has
    // been asked to come to the front.
    bool claim();

    // The key of a program in a directory for the current user.
    static QString keyFor(const QString &program, const QString &programDir);
    // The folder of the sockets and locks: the user's runtime folder (created owner-only when
    // missing); empty when there is none.
    static QString folder();

    static constexpr int lockWaitMs = 5000;

signals:
    void activationRequested();

private:
    void acceptConnections();

    QString m_key;
    QLocalServer *m_server = nullptr;
};
