#pragma once

#include "UpdateManifest.h"

#include <QObject>
#include <QString>

class QUrl;

class UpdateTransfer;

// One run of the updater without its window: fetch the manifest and the maker's signature of it,
// install every listed file through its ".tmp" file once its digest matches the manifest's, and
// tell which program to start. A manifest whose signature does not verify with the maker's public
// key counts as no manifest; a FILE without a SHA256 digest fails. Log lines and transfer progress are
// signals, so the window only shows them.
class UpdateRunner : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        NoManifest, // unreachable, unreadable or unsigned manifest: the program ends silently
        Succeeded,  // every file installed; programToStart() may be started
        Failed,     // at least one file failed: the failure box, nothing started
        Broken,     // a ".tmp" file could not be created: brokenReason() in the error box
        Stopped,    // the window was closed during the run
    };

    // programDir with a trailing separator; serverUrl the scheme and host of the update server;
    // publicKey the maker's (Base64).
    UpdateRunner(const QString &programDir, const QString &serverUrl, const QString &publicKey, int timeoutMs,
                 QObject *parent = nullptr);

    Outcome run();
    void stop();

    QString programToStart() const { return m_programToStart; }
    QString brokenReason() const { return m_brokenReason; }
    UpdateTransfer *transfer() const { return m_transfer; }

    static inline const QString defaultProgram = QStringLiteral("Trelmo");

signals:
    void logLine(const QString &text);
    // Appended to the last log line.
    void logAppend(const QString &text);

private:
    enum class FileResult { Installed, Failed, Broken };

    bool loadManifest(UpdateManifest &manifest);
    bool fetch(const QUrl &address, QByteArray &bytes);
    FileResult downloadFile(const ManifestEntry &entry);
    FileResult install(const ManifestEntry &entry, const QString &path);

    QString m_programDir;
    QString m_serverUrl;
    QString m_publicKey;
    UpdateTransfer *m_transfer;
    QString m_programToStart;
    QString m_brokenReason;
    bool m_stopped = false;
};
