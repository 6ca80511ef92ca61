#include "common/ServiceLog.h"

#include "common/AppError.h"

#include <QDateTime>
#include <QFile>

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
    : QObject(parent), m_color(colorOf(Progress)), m_separator(separator)
{
    m_entries.reserve(maxLines);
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
    if (lineCount() >= maxLines) {
        m_entries.clear();
        ++m_clears;
    }

    // A message of several lines (a database error with its position) stays one entry of the log.
    QString entry = stamp() + m_separator + text;
    entry.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    entry.replace(QLatin1Char('\n'), QChar::LineSeparator).replace(QLatin1Char('\r'), QChar::LineSeparator);
    m_entries.append({std::move(entry), m_color});
    emit changed();
}

QString ServiceLog::stamp()
{
    // A run writes many lines a second: the local time is read and formatted once per second.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != m_stampSecond) {
        static const QString stampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        m_stamp = QDateTime::fromSecsSinceEpoch(second).toString(stampFormat);
        m_stampSecond = second;
    }
    return m_stamp;
}

void ServiceLog::clear()
{
    m_entries.clear();
    ++m_clears;
    emit changed();
}

QStringList ServiceLog::lines() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.text);
    return result;
}

QColor ServiceLog::lineColor(int line) const
{
    if (line < 0 || line >= m_entries.size())
        return {};
    return m_entries.at(line).color;
}

QString ServiceLog::toRtf() const
{
    QString out = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}"
        "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\n"
        "\\viewkind4\\pard\\f0\\fs18\n");
    for (const Entry &entry : m_entries) {
        out += QStringLiteral("\\cf%1 ").arg(rtfColorIndex(entry.color));
        appendRtfText(out, entry.text);
        out += QLatin1String("\\par\n");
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
