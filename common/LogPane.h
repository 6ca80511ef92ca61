#pragma once

#include <QPlainTextEdit>

class QTimer;
class ServiceLog;

// The read-only pane that shows a ServiceLog, each line in its colour, the last one in view.
// Lines added during a run are gathered and appended together at most every showIntervalMs, in
// one edit of the document and with one scroll, so a run of thousands of lines and requests pays
// for the pane a few times a second and not once per line. A plain-text pane lays out only the
// lines it shows, not every line that passes through it. The document holds at most the log's
// lines.
class LogPane : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int showIntervalMs = 250;

    explicit LogPane(ServiceLog *log, QWidget *parent = nullptr);

    // Appends what the log gained since the last showing (or starts afresh after a clear).
    void showPending();

private:
    void schedule();

    ServiceLog *m_log;
    QTimer *m_timer;
    quint64 m_clears = 0;
    qsizetype m_shown = 0;
};
