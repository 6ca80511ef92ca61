#pragma once

#include <QWidget>

class QPlainTextEdit;
class QProgressBar;
class UpdateRunner;

// The updater's window: a progress bar over a read-only log. The update runs once, on the first
// activation, and ends the window (and with it the program) unless a ".tmp" file could not be
// created, when the log stays for the user to read.
class TFrmAutopatch : public QWidget
{
    Q_OBJECT
public:
    // publicKey: the maker's key that the manifest's signature must verify with.
    TFrmAutopatch(const QString &programDir, const QString &serverUrl, const QString &publicKey, int timeoutMs,
                  QWidget *parent = nullptr);
    ~TFrmAutopatch() override;

    void RunUpdate();

signals:
    // The run is over, whatever its outcome.
    void updateFinished();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void appendToLastLine(const QString &text);
    void transferBegan(qint64 expected);
    void transferProgress(qint64 received, qint64 expected);
    void transferEnded();
    void startProgram(const QString &program);

    QProgressBar *m_progress;
    QPlainTextEdit *m_log;
    UpdateRunner *m_runner;
    QString m_programDir;
    bool m_activated = false;
    bool m_running = false;
    // Sizes past the range of the bar are shown in KiB.
    int m_scaleShift = 0;
};
