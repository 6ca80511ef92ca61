/*
 * Turns the manifest's XML into a flat list of entries in document order. It judges only the XML:
 * a FILE or RUNFILE with missing attributes is still listed, and callers decide what to do with
 * it, using hasDigest() for the digest.
 */
#include "UpdateManifest.h"

#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>

namespace {

// A missing attribute stays null, so "absent" and "empty" can be told apart by the caller.
QString attribute(const QDomElement &element, const QString &name)
{
    return element.hasAttribute(name) ? element.attribute(name) : QString();
}

} // namespace

bool ManifestEntry::hasDigest() const
{
    // Both letter cases pass, since the installer lowers the digest before comparing. A null or
    // empty sha256 does not match.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(sha256).hasMatch();
}

bool UpdateManifest::parse(const QByteArray &xml, QString *error)
{
    // Cleared before anything can fail, so after a false return the list is empty and does not
    // hold an earlier manifest's entries.
    m_entries.clear();
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!document.setContent(xml, &parseError, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 (%2:%3)").arg(parseError).arg(line).arg(column);
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.isNull()) {
        if (error)
            *error = QStringLiteral("no root element");
        return false;
    }
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        ManifestEntry entry;
        if (child.tagName() == QLatin1String("FILE")) {
            entry.kind = ManifestEntry::Kind::File;
            entry.source = attribute(child, QStringLiteral("SOURCEFILE"));
            entry.target = attribute(child, QStringLiteral("TARGETFILE"));
            entry.sha256 = attribute(child, QStringLiteral("SHA256"));
        } else if (child.tagName() == QLatin1String("RUNFILE")) {
            entry.kind = ManifestEntry::Kind::RunFile;
            entry.runFile = attribute(child, QStringLiteral("FILE"));
        } else {
            // Skips the append below, so an unknown element leaves no default entry of kind File.
            continue;
        }
        m_entries.append(entry);
    }
    return true;
}
