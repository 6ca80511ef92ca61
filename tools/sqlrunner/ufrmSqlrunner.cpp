/*
 * Lets the user pick an SQL script, hands it to a ScriptRunner and shows how it ended. runScript()
 * starts the client and returns at once; the runner's finished signal later leads to showResult().
 * The run button is disabled in between, and each way out of a run has to enable it again.
 */
#include "ufrmSqlrunner.h"

#include "ScriptRunner.h"

#include "common/MessageBox.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

TfrmSqlrunner::TfrmSqlrunner(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_edit(new QLineEdit(this))
    , m_browse(new QToolButton(this))
    , m_run(new QPushButton(QStringLiteral("执行脚本"), this))
    , m_runner(new ScriptRunner(this))
{
    setObjectName(QStringLiteral("frmSqlrunner"));
    setWindowTitle(QStringLiteral("运行数据库脚本"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 9));

    auto *label = new QLabel(QStringLiteral("脚本文件："), this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(320);
    m_browse->setObjectName(QStringLiteral("SpeedButton1"));
    m_browse->setText(QStringLiteral(">>"));
    m_run->setObjectName(QStringLiteral("Button1"));
    m_run->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(m_edit, 1, 0);
    layout->addWidget(m_browse, 1, 1);
    layout->addWidget(m_run, 2, 0, 1, 2, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_browse, &QToolButton::clicked, this, &TfrmSqlrunner::chooseFile);
    connect(m_run, &QPushButton::clicked, this, &TfrmSqlrunner::runScript);
    connect(m_runner, &ScriptRunner::finished, this, &TfrmSqlrunner::showResult);

    adjustSize();
    // Half the dialog's own size is subtracted from the screen centre, which gives its top left
    // corner; adjustSize() has to come first.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmSqlrunner::~TfrmSqlrunner() = default;

void TfrmSqlrunner::bringToFront()
{
    // Clears only the minimized flag and leaves the other window states as they are.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// QDialog sends Escape and the close button of the title bar through here as well.
void TfrmSqlrunner::reject()
{
    // Closing ends the client: nobody would be left to read its outcome.
    m_runner->cancel();
    // A cancelled run emits no finished signal, so showResult() will not do this.
    m_run->setEnabled(true);
    QDialog::reject();
}

void TfrmSqlrunner::chooseFile()
{
    // Created on first use and then kept, so the file selected connection is made only once.
    if (!m_openDialog) {
        m_openDialog = new QFileDialog(this);
        m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));
        m_openDialog->setNameFilter(QStringLiteral("SQL脚本文件(*.sql)"));
        m_openDialog->setFileMode(QFileDialog::ExistingFile);
        m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
        connect(m_openDialog, &QFileDialog::fileSelected, m_edit, &QLineEdit::setText);
    }
    // Returns at once; the chosen path arrives through the signal.
    m_openDialog->open();
}

void TfrmSqlrunner::runScript()
{
    if (m_runner->isRunning())
        return;
    // A refused start emits no finished signal, so its message and runFinished() are handled here.
    // The button has not been disabled yet.
    if (!m_runner->start(m_edit->text())) {
        MessageBox::error(this, m_runner->result().message);
        emit runFinished();
        return;
    }
    m_run->setEnabled(false);
}

void TfrmSqlrunner::showResult()
{
    // Enabled before the message box, which blocks this method until it is closed.
    m_run->setEnabled(true);
    const ScriptRunner::Result result = m_runner->result();
    if (result.success)
        MessageBox::information(this, result.message);
    else
        MessageBox::error(this, result.message);
    emit runFinished();
}
