/*
 * Shows one update run in a window and acts on its outcome. The first activation queues
 * RunUpdate(), which blocks in the runner while nested event loops keep the window alive;
 * meanwhile the runner's signals fill the log and the transfer's signals move the bar. Because
 * events still arrive during the run, m_activated and m_running guard against a second start, and
 * closing the window stops the runner. When the run returns, the outcome decides whether a program
 * is started, a message is shown or the window closes.
 */
#include "uFrmAutopatch.h"

#include "UpdateRunner.h"
#include "UpdateTransfer.h"

#include "common/MessageBox.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

TFrmAutopatch::TFrmAutopatch(const QString &programDir, const QString &serverUrl, const QString &publicKey,
                             int timeoutMs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_progress(new QProgressBar(this))
    , m_log(new QPlainTextEdit(this))
    , m_runner(new UpdateRunner(programDir, serverUrl, publicKey, timeoutMs, this))
    , m_programDir(programDir)
{
    setObjectName(QStringLiteral("FrmAutopatch"));
    setWindowTitle(QStringLiteral("Vornix-在线升级"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(480, 300);

    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_log->setObjectName(QStringLiteral("MemoLog"));
    m_log->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_progress);
    layout->addWidget(m_log, 1);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_runner, &UpdateRunner::logLine, m_log, &QPlainTextEdit::appendPlainText);
    connect(m_runner, &UpdateRunner::logAppend, this, &TFrmAutopatch::appendToLastLine);
    connect(m_runner->transfer(), &UpdateTransfer::transferBegan, this, &TFrmAutopatch::transferBegan);
    connect(m_runner->transfer(), &UpdateTransfer::transferProgress, this, &TFrmAutopatch::transferProgress);
    connect(m_runner->transfer(), &UpdateTransfer::transferEnded, this, &TFrmAutopatch::transferEnded);
}

TFrmAutopatch::~TFrmAutopatch() = default;

void TFrmAutopatch::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_activated)
        return;
    // Only the first activation: the window repaints while a transfer waits, and every later
    // activation would otherwise start a second run inside the first.
    m_activated = true;
    // Queued, so that the long run starts from the event loop after this handler has returned, not
    // inside the activation event.
    QTimer::singleShot(0, this, &TFrmAutopatch::RunUpdate);
}

void TFrmAutopatch::closeEvent(QCloseEvent *event)
{
    // Closed during a run: the transfer in flight ends and the run stops without starting anything.
    if (m_running)
        m_runner->stop();
    event->accept();
}

void TFrmAutopatch::RunUpdate()
{
    // This method is public and the run processes events, so a call can arrive while another is
    // still waiting in run().
    if (m_running)
        return;
    m_running = true;
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    const UpdateRunner::Outcome outcome = m_runner->run();
    // Reset before the switch, because close() leads to closeEvent(), which would otherwise stop a
    // run that is already over.
    m_running = false;

    switch (outcome) {
    case UpdateRunner::Outcome::Succeeded:
        startProgram(m_runner->programToStart());
        close();
        break;
    case UpdateRunner::Outcome::Failed:
        MessageBox::error(nullptr, QStringLiteral("升级失败,请重新升级或重新安装."),
                          QStringLiteral("系统升级提示"));
        close();
        break;
    case UpdateRunner::Outcome::Broken:
        MessageBox::error(this, m_runner->brokenReason());
        break;
    case UpdateRunner::Outcome::NoManifest:
        close();
        break;
    // Only closeEvent() calls stop(), so the window has already been closed.
    case UpdateRunner::Outcome::Stopped:
        break;
    }
    emit updateFinished();
}

void TFrmAutopatch::startProgram(const QString &program)
{
    // Started on its own, in the program directory, not waited for; a missing one is no error.
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return;
    QProcess::startDetached(program, {}, m_programDir);
}

void TFrmAutopatch::appendToLastLine(const QString &text)
{
    // Uses a cursor of its own on the last block, so the user's selection in the log stays. The
    // result of a file thus lands behind its "正在下载" line.
    QTextCursor cursor(m_log->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(text);
}

void TFrmAutopatch::transferBegan(qint64 expected)
{
    if (expected <= 0) {
        m_progress->setRange(0, 0); // size unknown: a busy bar
        return;
    }
    // Starts from 0 for each file, as the previous one may have needed a shift.
    m_scaleShift = 0;
    // QProgressBar takes int values, so large sizes are scaled down by 1024 per step. For 3 GiB,
    // 3221225472 exceeds INT_MAX; one step gives shift 10 and a range up to 3145728.
    while ((expected >> m_scaleShift) > INT_MAX)
        m_scaleShift += 10;
    m_progress->setRange(0, int(expected >> m_scaleShift));
    m_progress->setValue(0);
}

void TFrmAutopatch::transferProgress(qint64 received, qint64 expected)
{
    if (expected <= 0)
        return;
    // Must use the same shift as the range: 1.5 GiB of 3 GiB becomes 1572864 of 3145728, half the
    // bar. qMin keeps the value within the range.
    m_progress->setValue(int(qMin(received, expected) >> m_scaleShift));
}

void TFrmAutopatch::transferEnded()
{
    // A maximum of 0 means the busy bar is showing; a real range ends the animation and lets the
    // bar be filled. This also happens after a failed transfer, since transferEnded does not tell
    // the result.
    if (m_progress->maximum() == 0)
        m_progress->setRange(0, 1);
    m_progress->setValue(m_progress->maximum());
}
