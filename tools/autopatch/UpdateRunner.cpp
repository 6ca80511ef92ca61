#include "UpdateRunner.h"

#include "ManifestSignature.h"
#include "TargetPath.h"
#include "UpdateTransfer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace {

const QString kTmp = QStringLiteral(".tmp");

// Replaces the installed file in one step: a reader sees the old file or the new one, never half
// of it. The installed file's permission bits go over to the new one (an updated program stays
// executable).
bool replaceFile(const QString &tmpPath, const QString &path)
{
    if (QFileInfo::exists(path)) {
        if (!QFile::setPermissions(tmpPath, QFile::permissions(path)))
            return false;
    }
    return std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace

UpdateRunner::UpdateRunner(const QString &programDir, const QString &serverUrl, const QString &publicKey,
                           int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_programDir(programDir)
    , m_serverUrl(serverUrl)
    , m_publicKey(publicKey)
    , m_transfer(new UpdateTransfer(timeoutMs, this))
{
    while (m_serverUrl.endsWith(QLatin1Char('/')))
        m_serverUrl.chop(1);
}

void UpdateRunner::stop()
{
    m_stopped = true;
    m_transfer->abort();
}

UpdateRunner::Outcome UpdateRunner::run()
{
    UpdateManifest manifest;
    if (!loadManifest(manifest))
        return m_stopped ? Outcome::Stopped : Outcome::NoManifest;

    emit logLine(QStringLiteral("系统正在升级......"));
    bool success = true;
    QString runFile;
    for (const ManifestEntry &entry : manifest.entries()) {
        if (m_stopped)
            return Outcome::Stopped;
        if (entry.kind == ManifestEntry::Kind::RunFile) {
            // A RUNFILE without FILE, or one that leads outside the program directory, is ignored.
            const QString path = entry.runFile.isEmpty() ? QString()
                                                         : TargetPath::resolve(m_programDir, entry.runFile);
            if (!path.isEmpty())
                runFile = path;
            continue;
        }
        emit logLine(entry.target + QStringLiteral(": 正在下载......"));
        const FileResult result = downloadFile(entry);
        if (result == FileResult::Broken)
            return Outcome::Broken;
        if (m_stopped)
            return Outcome::Stopped;
        emit logAppend(result == FileResult::Installed ? QStringLiteral("成功!") : QStringLiteral("失败!"));
        if (result != FileResult::Installed)
            success = false;
    }
    if (!success)
        return Outcome::Failed;
    m_programToStart = runFile.isEmpty() ? TargetPath::resolve(m_programDir, defaultProgram) : runFile;
    return Outcome::Succeeded;
}

bool UpdateRunner::fetch(const QUrl &address, QByteArray &bytes)
{
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    return m_transfer->get(address, &buffer, &error);
}

bool UpdateRunner::loadManifest(UpdateManifest &manifest)
{
    if (m_serverUrl.isEmpty())
        return false;
    const QUrl address(m_serverUrl + QStringLiteral("/software/autopatch.xml"));
    QByteArray bytes;
    QByteArray signature;
    if (!fetch(address, bytes) || m_stopped)
        return false;
    if (!fetch(QUrl(address.toString() + ManifestSignature::suffix), signature))
        return false;
    // Everything the run does (which files, from where, with which digests, what to start) comes
    // from the manifest: only the maker's own is acted on.
    if (!ManifestSignature::verify(bytes, signature, m_publicKey))
        return false;
    return manifest.parse(bytes);
}

UpdateRunner::FileResult UpdateRunner::downloadFile(const ManifestEntry &entry)
{
    if (entry.source.isEmpty() || entry.target.isEmpty())
        return FileResult::Failed;
    if (!entry.hasDigest())
        return FileResult::Failed;
    const QString path = TargetPath::resolve(m_programDir, entry.target);
    if (path.isEmpty() || !TargetPath::MakeDirs(m_programDir, path))
        return FileResult::Failed;
    return install(entry, path);
}

UpdateRunner::FileResult UpdateRunner::install(const ManifestEntry &entry, const QString &path)
{
    const QString tmpPath = path + kTmp;
    // A link planted under the ".tmp" name must not carry the download elsewhere: remove whatever
    // is there and create the file anew, refusing to open anything that already exists.
    QFile::remove(tmpPath);
    QFile tmp(tmpPath);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_brokenReason = QStringLiteral("无法创建文件 %1: %2").arg(tmpPath, tmp.errorString());
        return FileResult::Broken;
    }

    QCryptographicHash digest(QCryptographicHash::Sha256);
    QString error;
    const bool fetched = m_transfer->get(QUrl(entry.source), &tmp, &error, &digest);
    tmp.close();
    if (!fetched)
        return FileResult::Failed; // the partial ".tmp" stays; the next run replaces it

    if (digest.result().toHex() != entry.sha256.toLower().toLatin1()) {
        QFile::remove(tmpPath);
        return FileResult::Failed;
    }
    if (!replaceFile(tmpPath, path)) {
        QFile::remove(tmpPath);
        return FileResult::Failed;
    }
    return FileResult::Installed;
}
