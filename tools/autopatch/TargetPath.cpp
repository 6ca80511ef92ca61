/*
 * Turns a relative target into an absolute path below the program directory and creates the
 * directories leading to it. resolve() answers an empty string for a target it refuses; MakeDirs()
 * compares text with the canonical program directory, so it expects a path as resolve() returns
 * it.
 */
#include "TargetPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isInside(const QString &canonicalDir, const QString &canonicalPath)
{
    // The added slash keeps a sibling out: /app2/x starts with /app but not with /app/.
    return canonicalPath == canonicalDir || canonicalPath.startsWith(canonicalDir + QLatin1Char('/'));
}

// The deepest part of path that exists, followed through every link, must still lie inside.
bool existingPartStaysInside(const QString &canonicalDir, const QString &path)
{
    QString probe = path;
    while (probe.size() > canonicalDir.size()) {
        const QFileInfo info(probe);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to stop
        // there too.
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            // A dangling link resolves to nothing: whatever it would create is not ours to know.
            return !canonical.isEmpty() && isInside(canonicalDir, canonical);
        }
        probe = QFileInfo(probe).path();
    }
    return true;
}

} // namespace

QStringList TargetPath::SplitText(const QString &text, const QString &delimiter)
{
    if (text.isEmpty())
        return {};
    QStringList pieces = text.split(delimiter, Qt::KeepEmptyParts);
    // Drops the one empty piece behind a final delimiter: "a/b/" gives a and b.
    if (text.endsWith(delimiter))
        pieces.removeLast();
    return pieces;
}

QString TargetPath::resolve(const QString &programDir, const QString &target)
{
    // Needed besides the slash check, as "C:x" has no leading slash.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    QString relative = target;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.endsWith(QLatin1Char('/'))
        || drive.match(relative).hasMatch())
        return {};

    QStringList steps;
    for (const QString &piece : SplitText(relative, QStringLiteral("/"))) {
        // Refused even where the result would stay inside, as in "a/../b".
        if (piece == QLatin1String(".."))
            return {};
        if (!piece.isEmpty() && piece != QLatin1String("."))
            steps.append(piece);
    }
    if (steps.isEmpty())
        return {};

    const QString canonicalDir = QFileInfo(programDir).canonicalFilePath();
    if (canonicalDir.isEmpty())
        return {};
    const QString path = canonicalDir + QLatin1Char('/') + steps.join(QLatin1Char('/'));
    return existingPartStaysInside(canonicalDir, path) ? path : QString();
}

bool TargetPath::MakeDirs(const QString &programDir, const QString &path)
{
    const QString canonicalDir = QFileInfo(programDir).canonicalFilePath();
    const QString fileDir = QFileInfo(path).path();
    if (canonicalDir.isEmpty() || !isInside(canonicalDir, fileDir))
        return false;
    // The rest begins with a slash: /app/a/b below /app leaves "/a/b", whose first piece is empty
    // and is skipped in the loop.
    const QStringList steps = SplitText(fileDir.mid(canonicalDir.size()), QStringLiteral("/"));
    QString prefix = canonicalDir;
    bool ok = true;
    // Every step is tried, so the answer is the state of the last one, the file's own directory.
    for (const QString &step : steps) {
        if (step.isEmpty())
            continue;
        prefix += QLatin1Char('/') + step;
        ok = QFileInfo(prefix).isDir() || QDir().mkdir(prefix);
    }
    return ok;
}
