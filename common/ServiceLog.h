#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class QTextDocument;

// The time-stamped log of the service programs (down, sms): one coloured line per entry, at most
// 500 lines (a full pane is cleared before the next line). The window shows document() as it stands.
class ServiceLog : public QObject
{
    Q_OBJECT
public:
    enum Kind { Progress = 0, Milestone = 1, Error = 2 };
    static constexpr int maxLines = 500;

    // separator: what stands between the time stamp and the text (down one blank, sms two).
    explicit ServiceLog(QObject *parent = nullptr, const QString &separator = QStringLiteral(" "));

    QTextDocument *document() const { return m_document; }

    // Black, blue or red by kind; any other kind keeps the colour of the line before.
    void add(const QString &text, int kind);
    void clear();

    int lineCount() const;
    QStringList lines() const;
    // The colour the line was written in.
    QColor lineColor(int line) const;
    static QColor colorOf(int kind);

    // The pane as a small RTF document: one paragraph per line in its colour.
    QString toRtf() const;
    // Writes toRtf() to path; throws AppError when the file cannot be written.
    void saveRtf(const QString &path) const;

signals:
    void lineAdded();

private:
    QTextDocument *m_document;
    QColor m_color;
    QString m_separator;
};
