/*
 * Clicks the SMS window's own buttons and checks the effects on the fake gateway, the outbox
 * tables, the log pane and the install ini. SetUp gives each test a fresh window, gateway and
 * temporary program directory, so stored settings do not carry over between tests. Rows inserted
 * into zu_sms_send are the input, and one click on the start button carries them through the
 * gateway before it returns, so results can be checked on the next line.
 */
#include "FakeSmsGateway.h"
#include "TestDatabase.h"

#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "common/ServiceLog.h"
#include "db/SqlStatement.h"
#include "sms/SmsTerminal.h"
#include "sms/ufrmSms.h"
#include "WindowActions.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QApplication>

#include <memory>

// The terminal's window, offscreen, over a terminal connected to the test database.
class SmsWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or skip in the base SetUp only leaves that function, so it has to be
        // tested again here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Must come before the window is built, because the window loads its saved account from
        // the install ini.
        AppPaths::setProgramDir(dir.path());
        window = std::make_unique<TfrmSms>();
        SmsTerminal::Settings settings = SmsTerminal::installedSettings();
        settings.gatewayUrl = gateway.baseUrl();
        settings.pauseMs = 0;
        window->terminal()->setSettings(settings);
        ASSERT_TRUE(window->terminal()->ConnectDatabase(database().config()));
    }
    void TearDown() override
    {
        // Destroying the window writes the account to the install ini, so it goes while the
        // program directory still points at the temporary one and the database is still up.
        window.reset();
        AppPaths::setProgramDir(QString());
        DatabaseTest::TearDown();
    }
    QPushButton *button(const char *name) { return window->findChild<QPushButton *>(QString::fromLatin1(name)); }
    QLineEdit *edit(const char *name) { return window->findChild<QLineEdit *>(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    FakeSmsGateway gateway;
    std::unique_ptr<TfrmSms> window;
};

TEST_P(SmsWindowTest, StartSendsTheOutboxAndLogsWithTwoBlanksAfterTheTime)
{
    ASSERT_NE(button("BitBtn2"), nullptr);
    EXPECT_FALSE(button("BitBtn2")->isEnabled());
    EXPECT_FALSE(button("BitBtn3")->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vornix-短信终端"));
    EXPECT_EQ(edit("Edit1")->echoMode(), QLineEdit::Password);
    Sql::exec(db(), QStringLiteral("insert into zu_sms_send(mobile,content,sendtime,sort,send_count) "
                                   "values('13800000001','hi',{{NOW}},0,0)"));
    edit("Edit1")->setText(QStringLiteral("CODE"));
    edit("Edit2")->setText(QStringLiteral("小店"));
    // SetUp connects the terminal directly and the button is still disabled; click() on a disabled
    // button does nothing.
    button("BitBtn2")->setEnabled(true);

    button("BitBtn2")->click();

    // Fatal on a mismatch, since the next lines index the first request.
    ASSERT_EQ(gateway.received().size(), 1);
    EXPECT_EQ(gateway.received()[0].nick, QStringLiteral("小店"));
    EXPECT_EQ(gateway.received()[0].mask, QStringLiteral("CODE"));
    EXPECT_TRUE(window->isTimerActive());
    EXPECT_FALSE(button("BitBtn2")->isEnabled());
    const QStringList lines = window->log()->lines();
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("  准备短信发送........")));
    // Two blanks follow the time, three follow the number, and the text "hi" is logged as
    // "hi....".
    const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  13800000001   hi....  发送完成$"));
    EXPECT_TRUE(lines.last().contains(stamped)) << lines.last().toStdString();

    screenshot(*window, QStringLiteral("sms_terminal"));
    button("BitBtn3")->click();
    EXPECT_FALSE(window->isTimerActive());
    EXPECT_TRUE(window->terminal()->stopFlag());
    EXPECT_TRUE(window->log()->lines().last().endsWith(QStringLiteral("短信发送已停止！")));

    button("BitBtn4")->click();
    EXPECT_EQ(window->log()->lineCount(), 0);
}

// Closing while a request is out waits for it: its outcome reaches the outbox, then the window closes.
TEST_P(SmsWindowTest, ClosingMidRunWaitsForTheRequestInFlight)
{
    FakeHttpServer::Reply slow;
    slow.body = "succeed";
    slow.contentType = "text/plain";
    // The close at 150 ms lands about 450 ms before this reply, while the click below is still
    // waiting for it.
    slow.delayMs = 600;
    gateway.server.enqueue(QStringLiteral("/software/sendsms.php"), slow);
    Sql::exec(db(), QStringLiteral("insert into zu_sms_send(mobile,content,sendtime,sort,send_count) "
                                   "values('13800000001','hi',{{NOW}},0,0)"));
    window->show();
    button("BitBtn2")->setEnabled(true);
    bool stayedOpen = false;
    // Fires only because the click keeps events running during the request; if it never fired,
    // stayedOpen would remain false and the test would fail.
    QTimer::singleShot(150, window.get(), [&] {
        window->close();
        stayedOpen = window->isVisible();
    });

    button("BitBtn2")->click();
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isTimerActive());
    // The sent row has left the outbox and stands once in the send log.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_sms_send")).toInt(), 0);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_sms_send_log")).toInt(), 1);
}

TEST_P(SmsWindowTest, TopUpOpensOnlyAnHttpAddress)
{
    QList<QUrl> opened;
    // Records the address instead of launching a browser.
    window->openUrl = [&](const QUrl &url) {
        opened.append(url);
        return true;
    };
    InstallSettings install(AppPaths::installIni());
    const struct
    {
        const char *address;
        bool opens;
    } cases[] = {{"https://shop.example.com/sms", true},
                 {"http://shop.example.com", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"/usr/bin/xterm", false}};
    for (const auto &c : cases) {
        opened.clear();
        // The window already exists, so this also shows that the address is read at each click.
        install.setValue(QStringLiteral("Sms"), QStringLiteral("topup_url"), QString::fromLatin1(c.address));
        button("Button2")->click();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
        if (!c.opens)
            EXPECT_TRUE(window->log()->lines().last().endsWith(QStringLiteral("充值地址不是 http(s) 地址,不能打开！")));
    }
}

TEST_P(SmsWindowTest, TheAccountIsKeptEncipheredInTheOwnerOnlyInstallIni)
{
    edit("Edit1")->setText(QStringLiteral("SECRET-CODE"));
    edit("Edit2")->setText(QStringLiteral("小店"));
    window.reset();

    QFile file(AppPaths::installIni());
    // Without a file, the search for the plain code below would prove nothing.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("SECRET-CODE"));
    // The mask drops the owner bits, so only read access for group or others fails this.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // A second window reads the account back, which shows it was stored in recoverable form and
    // not just left out.
    window = std::make_unique<TfrmSms>();
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("SECRET-CODE"));
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("小店"));
}

// TEST_P bodies run only once the suite is instantiated.
ZU_INSTANTIATE_BACKENDS(SmsWindowTest);
