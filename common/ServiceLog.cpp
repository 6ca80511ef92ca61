#include "common/ServiceLog.h"

#include "common/AppError.h"

#include <QDateTime>
#include <QFile>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Index into the RTF colour table (\cf1 black, \cf2 blue, \cf3 red).
int rtfColorIndex(const QColor &color)
{
    if (color == ServiceLog::colorOf(ServiceLog::Milestone))
        return 2;
    if (color == ServiceLog::colorOf(ServiceLog::Error))
        return 3;
    return 1;
}

void appendRtfText(QString &out, const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == QChar::LineSeparator) {
            out += QLatin1String("\\line ");
        } else if (u == '\t') {
            out += QLatin1String("\\tab ");
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            // RTF counts in signed 16-bit UTF-16 units; '?' is the fallback for old readers.
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
}

} // namespace

ServiceLog::ServiceLog(QObject *parent, const QString &separator)
    : QObject(parent), m_document(new QTextDocument(this)), m_color(colorOf(Progress)), m_separator(separator)
{
    m_document->setUndoRedoEnabled(false);
}

QColor ServiceLog::colorOf(int kind)
{
    switch (kind) {
    case Milestone:
        return QColor(Qt::blue);
    case Error:
        return QColor(Qt::red);
    default:
        return QColor(Qt::black);
    }
}

void ServiceLog::add(const QString &text, int kind)
{
    if (kind == Progress || kind == Milestone || kind == Error)
        m_color = colorOf(kind);
    if (lineCount() >= maxLines)
        m_document->clear();

    QTextCharFormat format;
    format.setForeground(m_color);
    // A message of several lines (a database error with its position) stays one entry of the log.
    static const QString stampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QString entry = QDateTime::currentDateTime().toString(stampFormat) + m_separator + text;
    entry.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    entry.replace(QLatin1Char('\n'), QChar::LineSeparator).replace(QLatin1Char('\r'), QChar::LineSeparator);
    QTextCursor cursor(m_document);
    cursor.movePosition(QTextCursor::End);
    if (!m_document->isEmpty())
        cursor.insertBlock();
    cursor.insertText(entry, format);
    emit lineAdded();
}

void ServiceLog::clear()
{
    m_document->clear();
}

int ServiceLog::lineCount() const
{
    return m_document->isEmpty() ? 0 : m_document->blockCount();
}

QStringList ServiceLog::lines() const
{
    QStringList result;
    if (m_document->isEmpty())
        return result;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        result.append(block.text());
    return result;
}

QColor ServiceLog::lineColor(int line) const
{
    const QTextBlock block = m_document->findBlockByNumber(line);
    if (!block.isValid())
        return {};
    const auto it = block.begin();
    if (it.atEnd())
        return colorOf(Progress);
    return it.fragment().charFormat().foreground().color();
}

QString ServiceLog::toRtf() const
{
    QString out = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}"
        "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\n"
        "\\viewkind4\\pard\\f0\\fs18\n");
    if (!m_document->isEmpty()) {
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QColor color = fragment.charFormat().foreground().color();
                out += QStringLiteral("\\cf%1 ").arg(rtfColorIndex(color));
                appendRtfText(out, fragment.text());
            }
            out += QLatin1String("\\par\n");
        }
    }
    out += QLatin1Char('}');
    return out;
}

void ServiceLog::saveRtf(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // toRtf() escapes everything beyond ASCII, so Latin-1 writes it byte for byte.
    const QByteArray bytes = toRtf().toLatin1();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw AppError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}
