/*
 * Runs the complete sms program against a local gateway and a test database, and compares both
 * ends: what the gateway received and which rows are left. SetUp writes the configuration and
 * queues two messages. A test must then set the gateway address before it calls startAndSend(),
 * which builds the program and clicks through it. Nothing is awaited afterwards, so the tests rely
 * on the sending pass being finished when the second click returns.
 */
#include "FakeSmsGateway.h"
#include "ProgramDir.h"
#include "TestDatabase.h"

#include "codec/uRC4.h"
#include "common/InstallSettings.h"
#include "common/ServiceLog.h"
#include "db/SqlStatement.h"
#include "sms/SmsProgram.h"
#include "sms/ufrmSms.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>

#include <memory>

// The sms program as a user starts it: Install.ini names the gateway and holds the account typed
// in an earlier session, Config.ini names the database with queued messages. The program starts
// as its main starts it; the user presses "连接数据源" and then "开始发送".
class SmsProgramTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base class returns only from its own SetUp, so it has
        // to be checked here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        dir = std::make_unique<ProgramDir>();
        dir->writeConfig(dbSection(database().config()));
        InstallSettings install = InstallSettings::current();
        // The code is stored as RC4 hex under the installation's key, the nick as plain text. The
        // test later expects the gateway to read the plain CODE-42 again.
        install.setValue(QStringLiteral("Sms"), QStringLiteral("mask"),
                         RC4EncryptToHex(QStringLiteral("CODE-42"), install.rc4Key()));
        install.setValue(QStringLiteral("Sms"), QStringLiteral("nick"), QStringLiteral("小店"));
        queue(QStringLiteral("13800000001"), QStringLiteral("您的包裹已发出"), 0);
        queue(QStringLiteral("13800000002"), QStringLiteral("新品八折"), 1);
    }
    void TearDown() override
    {
        // The program goes first, while its directory and its database still exist.
        program.reset();
        dir.reset();
        DatabaseTest::TearDown();
    }
    void queue(const QString &mobile, const QString &content, int sort)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_sms_send(mobile,content,sendtime,sort,send_count) "
                                 "values(:m,:c,{{NOW}},:s,0)"),
                  {{QStringLiteral("m"), mobile}, {QStringLiteral("c"), content}, {QStringLiteral("s"), sort}});
    }
    void setGateway(const QString &url)
    {
        InstallSettings::current().setValue(QStringLiteral("Sms"), QStringLiteral("gateway_url"), url);
    }
    // Starts the program and presses the two buttons.
    TfrmSms *startAndSend()
    {
        // The program is kept in the fixture, so the returned window stays valid until TearDown.
        program = std::make_unique<SmsProgram>();
        if (!program->start())
            return nullptr;
        TfrmSms *window = program->window();
        // The order matters: the first button connects and the second sends. The second is looked
        // up and tested for being enabled only after the first was pressed.
        for (const char *name : {"BitBtn1", "BitBtn2"}) {
            auto *button = window->findChild<QPushButton *>(QString::fromLatin1(name));
            if (!button || !button->isEnabled())
                ADD_FAILURE() << name << " cannot be pressed";
            else
                QTest::mouseClick(button, Qt::LeftButton);
        }
        return window;
    }
    // mobile|send_count of the outbox, and mobile|sort of the sent log, in seq order.
    QStringList rows(const QString &sql)
    {
        QStringList result;
        QSqlQuery q = Sql::exec(db(), sql);
        while (q.next())
            result.append(Sql::value(q, 0).toString() + QLatin1Char('|') + Sql::value(q, 1).toString());
        return result;
    }
    QStringList outbox() { return rows(QStringLiteral("select mobile,send_count from zu_sms_send order by seq")); }
    QStringList sentLog() { return rows(QStringLiteral("select mobile,sort from zu_sms_send_log order by mobile")); }
    static QStringList redLines(const TfrmSms *window)
    {
        QStringList lines;
        const ServiceLog *log = window->log();
        // The log keeps a colour for each line, and error lines are recognised by that colour.
        for (int i = 0; i < log->lineCount(); ++i)
            if (log->lineColor(i) == ServiceLog::colorOf(ServiceLog::Error))
                lines.append(log->lines().at(i));
        return lines;
    }

    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<SmsProgram> program;
};

TEST_P(SmsProgramTest, EachQueuedMessageReachesTheGatewayOnceAndMovesToTheLog)
{
    FakeSmsGateway gateway;
    setGateway(gateway.baseUrl());

    TfrmSms *window = startAndSend();
    ASSERT_NE(window, nullptr);

    const QList<FakeSmsGateway::Message> got = gateway.received();
    ASSERT_EQ(got.size(), 2);
    QStringList phones;
    for (const FakeSmsGateway::Message &m : got) {
        EXPECT_EQ(m.nick, QStringLiteral("小店"));
        EXPECT_EQ(m.mask, QStringLiteral("CODE-42"));
        EXPECT_TRUE(m.signatureValid);
        phones.append(m.phone);
    }
    // The order of arrival is not part of this check, so the numbers are sorted before they are
    // compared.
    phones.sort();
    EXPECT_EQ(phones, QStringList({QStringLiteral("13800000001"), QStringLiteral("13800000002")}));
    EXPECT_TRUE(outbox().isEmpty());
    // The second column is the sort value given when queueing, 0 and 1, which has to survive the
    // move to the log table.
    EXPECT_EQ(sentLog(), QStringList({QStringLiteral("13800000001|0"), QStringLiteral("13800000002|1")}));
    EXPECT_TRUE(redLines(window).isEmpty()) << redLines(window).join('\n').toStdString();
    // One pass does not end the sending: the window's timer keeps running.
    EXPECT_TRUE(window->isTimerActive());
}

TEST_P(SmsProgramTest, AStoppedGatewayLeavesEachMessageQueuedWithOneAttempt)
{
    // Listening briefly lets the system pick a free port. Once closed, nobody answers there, and a
    // connection is refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    setGateway(QStringLiteral("http://127.0.0.1:%1").arg(port));

    TfrmSms *window = startAndSend();
    ASSERT_NE(window, nullptr);

    // Both rows were queued with send_count 0, so 1 means exactly one attempt each. The first
    // failure did not keep the second message from being tried.
    EXPECT_EQ(outbox(), QStringList({QStringLiteral("13800000001|1"), QStringLiteral("13800000002|1")}));
    EXPECT_TRUE(sentLog().isEmpty());
    const QStringList red = redLines(window);
    ASSERT_EQ(red.size(), 2) << red.join('\n').toStdString();
    for (const QString &line : red)
        EXPECT_TRUE(line.endsWith(QStringLiteral("短信网关连接失败: ConnectionRefusedError"))) << line.toStdString();
}

// The TEST_P bodies above are run through this line, with the backend as their parameter.
ZU_INSTANTIATE_BACKENDS(SmsProgramTest);
