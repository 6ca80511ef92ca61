#pragma once

#include <QTextEdit>

class ServiceLog;

// The read-only pane that shows a ServiceLog, each line in its colour, the last one in view.
// Lines added during a run are gathered and appended together at the next turn of the event
// loop, in one edit of the document and with one scroll, so a run of thousands of lines pays for
// the pane once per turn and not once per line. The document holds at most the log's lines.
class LogPane : public QTextEdit
{
    Q_OBJECT
public:
    explicit LogPane(ServiceLog *log, QWidget *parent = nullptr);

    // Appends what the log gained since the last showing (or starts afresh after a clear).
    void showPending();

private:
    void schedule();

    ServiceLog *m_log;
    quint64 m_clears = 0;
    qsizetype m_shown = 0;
    bool m_scheduled = false;
};
