/*
 * Mirrors a ServiceLog into the document by appending only what is not there yet. A change of the
 * log starts a single-shot timer, whose timeout calls showPending; m_shown counts the entries
 * already in the document, and m_clears tells whether the log was emptied since.
 */
#include "common/LogPane.h"

#include "common/ServiceLog.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

LogPane::LogPane(ServiceLog *log, QWidget *parent)
    : QPlainTextEdit(parent), m_log(log), m_timer(new QTimer(this)), m_clears(log->clears())
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    m_timer->setSingleShot(true);
    m_timer->setInterval(showIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &LogPane::showPending);
    connect(m_log, &ServiceLog::changed, this, &LogPane::schedule);
    showPending();
}

void LogPane::schedule()
{
    // A running timer is not restarted, or a steady stream of lines would keep putting the showing
    // off. Changes at 0, 100 and 200 ms appear together at about 250 ms.
    if (!m_timer->isActive())
        m_timer->start();
}

void LogPane::showPending()
{
    m_timer->stop();
    QTextDocument *text = document();
    // The size alone cannot reveal a clear: with 5 entries shown, then a clear and 7 new ones,
    // only the last 2 would be appended.
    if (m_clears != m_log->clears()) {
        text->clear();
        m_clears = m_log->clears();
        m_shown = 0;
    }
    const QList<ServiceLog::Entry> &entries = m_log->entries();
    if (m_shown >= entries.size())
        return;

    QTextCursor cursor(text);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    QTextCharFormat format;
    for (qsizetype i = m_shown; i < entries.size(); ++i) {
        // An empty document already has one block, which the first entry fills.
        if (i > 0)
            cursor.insertBlock();
        format.setForeground(entries.at(i).color);
        cursor.insertText(entries.at(i).text, format);
    }
    cursor.endEditBlock();
    m_shown = entries.size();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
