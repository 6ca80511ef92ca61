/*
 * Shows the terminal's window, from which the user connects the database, starts and stops the
 * sending and edits the account kept in the installation settings. Each run is one call of
 * SendPending, after which Timer1 is armed for the next. That call lets events through, so buttons
 * and the close request work during a run: they set the stop flag, which ends it between messages,
 * and m_sending or m_closeAfterRun, which decide what follows it. A minimised window hides in the
 * tray when there is one.
 */
#include "sms/ufrmSms.h"

#include "codec/uRC4.h"
#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "common/LogPane.h"
#include "common/ServiceLog.h"
#include "db/DbConfig.h"
#include "sms/SmsTerminal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Sms");

} // namespace

TfrmSms::TfrmSms(SmsTerminal *terminal, QWidget *parent)
    : QWidget(parent)
    , m_log(new ServiceLog(this, QStringLiteral("  ")))
    , m_terminal(terminal ? terminal : new SmsTerminal(m_log, SmsTerminal::defaultTerminalId(), this))
{
    setObjectName(QStringLiteral("frmSms"));
    setWindowTitle(caption);
    resize(900, 600);
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("Panel1"));
    left->setFixedWidth(220);
    auto *leftLayout = new QVBoxLayout(left);
    auto *Label1 = new QLabel(QStringLiteral("短信授权码："), left);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(left);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    auto *Label2 = new QLabel(QStringLiteral("淘宝帐户名："), left);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(left);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    auto *GroupBox1 = new QGroupBox(QStringLiteral("短售控制"), left);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    auto button = [&](const char *name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(style()->standardIcon(icon), text, GroupBox1);
        b->setObjectName(QString::fromLatin1(name));
        groupLayout->addWidget(b);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("连接数据源"), QStyle::SP_DriveNetIcon);
    BitBtn2 = button("BitBtn2", QStringLiteral("开始发送"), QStyle::SP_MediaPlay);
    BitBtn3 = button("BitBtn3", QStringLiteral("停止发送"), QStyle::SP_MediaStop);
    BitBtn4 = button("BitBtn4", QStringLiteral("清除"), QStyle::SP_DialogResetButton);
    Button2 = button("Button2", QStringLiteral("充值"), QStyle::SP_DirHomeIcon);
    // Sending needs the database, so both stay off until BitBtn1Click has connected.
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);
    leftLayout->addWidget(Label1);
    leftLayout->addWidget(Edit1);
    leftLayout->addWidget(Label2);
    leftLayout->addWidget(Edit2);
    leftLayout->addWidget(GroupBox1);
    leftLayout->addStretch(1);

    RichEdit1 = new LogPane(m_log, this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(left);
    layout->addWidget(RichEdit1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(interval);
    connect(Timer1, &QTimer::timeout, this, &TfrmSms::Timer1Timer);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSms::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmSms::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmSms::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmSms::BitBtn4Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmSms::Button2Click);
    // The signal comes from inside SendPending. The zero timer puts the close off until that call
    // and Timer1Timer have returned.
    connect(m_terminal, &SmsTerminal::runFinished, this, [this] {
        if (m_closeAfterRun)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    m_terminal->onConnectFailed = [this] { startConnset(); };

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation), this);
        m_tray->setToolTip(caption);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick ||
                reason == QSystemTrayIcon::Context)
                restore();
        });
        m_tray->show();
    }
    readAccount();
    // A terminal passed in keeps the settings it came with; only one created here takes them from
    // the installation.
    if (!terminal)
        readGateway();
}

TfrmSms::~TfrmSms()
{
    // The edit fields are child widgets and still exist in this body; Qt deletes them afterwards.
    writeAccount();
}

bool TfrmSms::isTimerActive() const
{
    return Timer1->isActive();
}

void TfrmSms::readAccount()
{
    try {
        const InstallSettings install = InstallSettings::current();
        const QString mask = install.value(kSection, QStringLiteral("mask"));
        // The authorisation code is stored as RC4 hex under the installation's key, the form
        // writeAccount produces. An empty entry skips the deciphering.
        Edit1->setText(mask.isEmpty() ? QString() : RC4DecryptFromHex(mask, install.rc4Key()));
        Edit2->setText(install.value(kSection, QStringLiteral("nick")));
    } catch (const AppError &error) {
        m_log->add(error.message(), ServiceLog::Error);
    }
}

void TfrmSms::readGateway()
{
    try {
        m_terminal->setSettings(SmsTerminal::installedSettings());
    } catch (const AppError &error) {
        m_log->add(error.message(), ServiceLog::Error);
    }
}

void TfrmSms::writeAccount()
{
    try {
        InstallSettings install = InstallSettings::current();
        install.setValue(kSection, QStringLiteral("mask"),
                         Edit1->text().isEmpty() ? QString() : RC4EncryptToHex(Edit1->text(), install.rc4Key()));
        install.setValue(kSection, QStringLiteral("nick"), Edit2->text());
    } catch (const AppError &) {
        // The window is going away; there is nowhere left to show it.
    }
}

void TfrmSms::startConnset()
{
    // No separator is added, so programDir has to end with one.
    const QString path = AppPaths::programDir() + QStringLiteral("connset");
    // A missing connset is passed over in silence; ConnectDatabase has already logged the
    // connection error.
    if (!QFileInfo(path).isFile())
        return;
    if (!QProcess::startDetached(path, {}, AppPaths::programDir()))
        m_log->add(QStringLiteral("无法启动 ") + path, ServiceLog::Error);
}

void TfrmSms::BitBtn1Click()
{
    DbConfig config;
    try {
        config = DbConfig::fromIni(IniFile(AppPaths::configIni()), InstallSettings::current().rc4Key());
    } catch (const AppError &error) {
        m_log->add(error.message(), ServiceLog::Error);
        return;
    }
    // On failure the buttons stay as they were, so the user can try again.
    if (!m_terminal->ConnectDatabase(config))
        return;
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(true);
    BitBtn3->setEnabled(true);
}

void TfrmSms::BitBtn2Click()
{
    m_log->add(QStringLiteral("准备短信发送........"), ServiceLog::Milestone);
    m_terminal->setStopFlag(false);
    // Has to be set before the first run, because Timer1Timer reads it afterwards to decide
    // whether to arm the timer.
    m_sending = true;
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(true);
    Timer1Timer();
}

void TfrmSms::BitBtn3Click()
{
    // This ends the wait between two runs. During a run the timer is already stopped; there
    // m_sending = false keeps Timer1Timer from arming it again, and the stop flag ends the run
    // after the message in hand.
    Timer1->stop();
    m_sending = false;
    BitBtn2->setEnabled(true);
    BitBtn3->setEnabled(false);
    m_terminal->setStopFlag(true);
    m_log->add(QStringLiteral("短信发送已停止！"), ServiceLog::Milestone);
}

void TfrmSms::BitBtn4Click()
{
    m_log->clear();
}

void TfrmSms::Button2Click()
{
    const QUrl url(InstallSettings::current().value(kSection, QStringLiteral("topup_url")).trimmed());
    // Only http and https reach the desktop; another scheme, such as file, could make it start
    // whatever program is registered for it. A relative text such as topup.html has no scheme and
    // is refused.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_log->add(QStringLiteral("充值地址不是 http(s) 地址,不能打开！"), ServiceLog::Error);
        return;
    }
    if (openUrl)
        openUrl(url);
}

void TfrmSms::Timer1Timer()
{
    // Runs never overlap: the next one starts an interval after this one ended.
    Timer1->stop();
    // Returns when its run is over, but clicks are handled meanwhile. m_sending and
    // m_closeAfterRun are therefore read after it, not before.
    m_terminal->SendPending(Edit2->text().trimmed(), Edit1->text().trimmed());
    // Also after the gateway's stop: later runs send nothing until the user stops and starts again.
    if (m_sending && !m_closeAfterRun)
        Timer1->start();
}

void TfrmSms::closeEvent(QCloseEvent *event)
{
    // A request in flight is waited for: its outcome must reach the outbox.
    if (m_terminal->isBusy()) {
        // The close is refused for now. The run ends after the message in hand, and the
        // runFinished handler then closes the window.
        m_closeAfterRun = true;
        m_terminal->setStopFlag(true);
        Timer1->stop();
        event->ignore();
        return;
    }
    Timer1->stop();
    if (m_tray)
        m_tray->hide();
    event->accept();
}

// Without a tray the window stays an ordinary minimised one, since nothing could bring it back
// once hidden. The hiding waits for the event loop, so the state change is finished first.
void TfrmSms::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimised it leaves the task bar and waits in the tray.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && m_tray)
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TfrmSms::restore()
{
    // A double click can arrive as two activations; the second finds the window shown and does
    // nothing. showNormal also clears the minimised state the window was hidden with.
    if (isHidden()) {
        showNormal();
        raise();
        activateWindow();
    }
}
