#include "common/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

const QByteArray kActivate = "activate\n";

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_key(key)
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyFor(const QString &program, const QString &programDir)
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QDir::homePath();
    const QByteArray hash =
        QCryptographicHash::hash((user + QLatin1Char('\n') + QDir::cleanPath(programDir)).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return program + QLatin1Char('-') + QString::fromLatin1(hash);
}

QString SingleInstance::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool SingleInstance::claim()
{
    if (m_server)
        return true;
    const QString dir = folder();
    if (dir.isEmpty())
        return true; // nowhere safe to be found: the program still runs
    const QString socketPath = QDir(dir).filePath(m_key);

    // Two copies started at the same moment must not both become the first. A copy that hangs
    // while holding the lock delays the next start, but does not stop it.
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    lock.tryLock(lockWaitMs);

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(1000)) {
        socket.write(kActivate);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        return false;
    }

    // Nobody answered: whatever socket file is left belongs to a copy that crashed.
    QLocalServer::removeServer(socketPath);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        // Without the socket we cannot be found, but the dialog is still of use.
        delete server;
        return true;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kActivate.trimmed()))
                emit activationRequested();
        });
    }
}
