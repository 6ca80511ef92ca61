#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of the update manifest that the updater acts on, in document order.
struct ManifestEntry
{
    enum class Kind { File, RunFile };
    Kind kind = Kind::File;
    // FILE: SOURCEFILE and TARGETFILE (null when the attribute is missing) and the SHA256 (hex)
    // that the downloaded file must match (a FILE without it is not installed).
    QString source;
    QString target;
    QString sha256;
    // RUNFILE: FILE (null when missing).
    QString runFile;

    // Whether sha256 is a digest: 64 hexadecimal digits.
    bool hasDigest() const;
};

// The manifest: the children FILE and RUNFILE of the root element, names compared
// case-sensitively; other names, text, comments and deeper levels are ignored, and so is the name
// of the root itself.
class UpdateManifest
{
public:
    // False with a reason when the bytes are not an XML document with a root element.
    bool parse(const QByteArray &xml, QString *error = nullptr);
    const QList<ManifestEntry> &entries() const { return m_entries; }

private:
    QList<ManifestEntry> m_entries;
};
