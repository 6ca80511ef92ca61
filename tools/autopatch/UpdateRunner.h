#pragma once

#include "UpdateManifest.h"

#include <QObject>
#include <QString>

class UpdateTransfer;

// One run of the updater without its window: fetch the manifest, install every listed file
// through its ".tmp" file, and tell which program to start. Log lines and transfer progress are
// signals, so the window only shows them.
class UpdateRunner : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        NoManifest, // unreachable or unreadable manifest: the program ends silently
        Succeeded,  // every file installed; programToStart() may be started
        Failed,     // at least one file failed: the failure box, nothing started
        Broken,     // a ".tmp" file could not be created: brokenReason() in the error box
        Stopped,    // the window was closed during the run
    };

    // programDir with a trailing separator; serverUrl the scheme and host of the update server.
    UpdateRunner(const QString &programDir, const QString &serverUrl, int timeoutMs,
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
    FileResult downloadFile(const ManifestEntry &entry);
    FileResult install(const ManifestEntry &entry, const QString &path);

    QString m_programDir;
    QString m_serverUrl;
    UpdateTransfer *m_transfer;
    QString m_programToStart;
    QString m_brokenReason;
    bool m_stopped = false;
};
