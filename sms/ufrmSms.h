#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSystemTrayIcon;
class LogPane;
class QTimer;
class ServiceLog;
class SmsTerminal;

// The SMS terminal's window ("Vornix-短信终端"): the account of the SMS gateway, the connection
// to the database of Config.ini, start and stop of the sending every 30 seconds, and the log.
// The account (the code RC4-hex) lives in Install.ini, which only its owner can read.
class TfrmSms : public QWidget
{
    Q_OBJECT

public:
    static inline const QString caption = QStringLiteral("Vornix-短信终端");
    static constexpr int interval = 30000;

    // Without a terminal the window makes its own, set up from Install.ini.
    explicit TfrmSms(SmsTerminal *terminal = nullptr, QWidget *parent = nullptr);
    ~TfrmSms() override;

    SmsTerminal *terminal() const { return m_terminal; }
    bool isTimerActive() const;
    ServiceLog *log() const { return m_log; }

    void BitBtn1Click(); // 连接数据源
    void BitBtn2Click(); // 开始发送
    void BitBtn3Click(); // 停止发送
    void BitBtn4Click(); // 清除
    void Button2Click(); // 充值
    void Timer1Timer();

    // Opens the top-up page (replaced in tests).
    std::function<bool(const QUrl &)> openUrl;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void readAccount();
    // The gateway's address, keys and time-out of Install.ini, for the terminal the window made.
    void readGateway();
    void writeAccount();
    void startConnset();
    void restore();

    ServiceLog *m_log;
    SmsTerminal *m_terminal;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn4;
    QPushButton *Button2;
    LogPane *RichEdit1;
    QTimer *Timer1;
    QSystemTrayIcon *m_tray = nullptr;
    bool m_closeAfterRun = false;
    bool m_sending = false; // between "开始发送" and "停止发送"
};
