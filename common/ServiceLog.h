#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The time-stamped log of the service programs (down, sms): one coloured line per entry, at most
// 500 lines (a full pane is cleared before the next line). The lines are kept here; a LogPane
// shows them.
class ServiceLog : public QObject
{
    Q_OBJECT
public:
    enum Kind { Progress = 0, Milestone = 1, Error = 2 };
    static constexpr int maxLines = 500;

    // separator: what stands between the time stamp and the text (down one blank, sms two).
    explicit ServiceLog(QObject *parent = nullptr, const QString &separator = QStringLiteral(" "));

    struct Entry
    {
        QString text; // time stamp, separator and message; a message's own line breaks as U+2028
        QColor color;
    };

    // Black, blue or red by kind; any other kind keeps the colour of the line before.
    void add(const QString &text, int kind);
    void clear();

    int lineCount() const { return int(m_entries.size()); }
    const QList<Entry> &entries() const { return m_entries; }
    QStringList lines() const;
    // The colour the line was written in.
    QColor lineColor(int line) const;
    static QColor colorOf(int kind);

    // The pane as a small RTF document: one paragraph per line in its colour.
    QString toRtf() const;
    // Writes toRtf() to path; throws AppError when the file cannot be written.
    void saveRtf(const QString &path) const;

    // Counts the clears, so that a view can tell its lines from those of a later pane.
    quint64 clears() const { return m_clears; }

signals:
    // A line was added or the log cleared.
    void changed();

private:
    // The time stamp of a line written now.
    QString stamp();

    QList<Entry> m_entries;
    quint64 m_clears = 0;
    QColor m_color;
    QString m_separator;
    qint64 m_stampSecond = -1;
    QString m_stamp;
};
